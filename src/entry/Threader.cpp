/*
 * Keeps one Threader per document window, a direct child named "Threader" that Run creates on
 * first need. Its m_pending flag merges requests into one zero-delay timer call, and each Run
 * overwrites `saved`, so the last one wins. Drop clears the flag, so the queued Event_Run returns
 * without redisplaying.
 */
#include "entry/Threader.h"

#include "entry/EntryHandlers.h"
#include "mainwindow/Coinhrbr.h"

#include <QTimer>

Threader::Threader(Coinhrbr *parent) : QObject(parent), Parent(parent)
{
    setObjectName(QStringLiteral("Threader"));
}

Threader *Threader::of(const Coinhrbr &doc)
{
    return doc.findChild<Threader *>(QStringLiteral("Threader"), Qt::FindDirectChildrenOnly);
}

void Threader::Run(Coinhrbr &doc, int saved)
{
    Threader *t = of(doc);
    if (!t)
        t = new Threader(&doc);
    t->m_saved = saved;
    if (t->m_pending)
        return;
    t->m_pending = true;
    // The timer belongs to the window's child: a window closed meanwhile
    // takes the pending call with it.
    QTimer::singleShot(0, t, &Threader::Event_Run);
}

bool Threader::Pending(const Coinhrbr &doc)
{
    const Threader *t = of(doc);
    return t && t->m_pending;
}

void Threader::Drop(const Coinhrbr &doc)
{
    if (Threader *t = of(doc))
        t->m_pending = false;
}

void Threader::Event_Run()
{
    if (!m_pending)
        return;   // dropped
    m_pending = false;
    if (!Parent)
        return;
    Parent->DisplayAllTransactions(Parent->SkipTransactionDisplay, QStringLiteral("Threader"));
    // A row is chosen only for a position above zero, and only when the display was not skipped.
    if (m_saved > 0 && !Parent->SkipTransactionDisplay)
        ChooseRegisterEntry(*Parent, m_saved);
    m_saved = 0;
}
