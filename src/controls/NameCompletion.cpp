#include "controls/NameCompletion.h"

#include "controls/CarryWait.h"
#include "platform/FolderListing.h"
#include "platform/Transit.h"

#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QSet>
#include <QStringListModel>

#include <memory>
#include <optional>

namespace {

// The patterns of a name filter as a chooser lists it: "XML data file
// (*.xml)" gives *.xml; a filter without parentheses is its own patterns.
QList<QRegularExpression> patternsOf(const QString &filter)
{
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch found = inParentheses.match(filter);
    QList<QRegularExpression> patterns;
    for (const QString &pattern : (found.hasMatch() ? found.captured(1) : filter).split(u' ', Qt::SkipEmptyParts)) {
        if (pattern == QLatin1String("*"))
            return {};
        patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                       QRegularExpression::CaseInsensitiveOption);
    }
    return patterns;
}

class CarriedNames : public QObject {
public:
    CarriedNames(QFileDialog &chooser, QLineEdit &field)
        : QObject(&field), m_chooser(chooser), m_field(field), m_names(new QStringListModel(this)),
          m_completer(new QCompleter(m_names, this))
    {
        // File names differ by case here; the names are kept sorted so each
        // key finds its matches by halving, however many the folder holds.
        m_completer->setCaseSensitivity(Qt::CaseSensitive);
        m_completer->setModelSorting(QCompleter::CaseSensitivelySortedModel);
        auto *popup = new QListView;
        popup->setUniformItemSizes(true);
        m_completer->setPopup(popup);
        field.setCompleter(m_completer);
        connect(&field, &QLineEdit::textEdited, this, &CarriedNames::typed);
        connect(&chooser, &QFileDialog::filterSelected, this, &CarriedNames::offer);
    }

private:
    void typed(const QString &text)
    {
        const QString typedFolder = text.left(text.lastIndexOf(u'/') + 1);
        const bool hidden = text.mid(typedFolder.size()).startsWith(u'.');
        const QString folder = folderOf(typedFolder);
        if (folder != m_folder) {
            m_folder = folder;
            m_entries.reset();
            m_typedFolder = typedFolder;
            m_hidden = hidden;
            offer();
            read(folder);
            return;
        }
        if (typedFolder != m_typedFolder || hidden != m_hidden) {
            m_typedFolder = typedFolder;
            m_hidden = hidden;
            offer();
        }
    }

    // The folder a typed folder part names, from its text alone: "~" is the
    // home folder, and a relative one is in the folder shown.
    QString folderOf(const QString &typedFolder) const
    {
        QString name = typedFolder;
        if (name == QLatin1String("~/") || name.startsWith(QLatin1String("~/")))
            name = QDir::homePath() + name.mid(1);
        if (!QDir::isAbsolutePath(name))
            name = m_chooser.directory().absolutePath() + u'/' + name;
        return QDir::cleanPath(name);
    }

    void read(const QString &folder)
    {
        // One listing of a folder at a time; a folder that gave no answer,
        // and every folder within it, is on a share that hangs: never asked
        // again while the chooser is open.
        if (m_asked.contains(folder))
            return;
        for (const QString &gone : std::as_const(m_unanswered))
            if (folder == gone || folder.startsWith(gone + u'/'))
                return;
        m_asked.insert(folder);
        auto listing = std::make_shared<std::optional<QList<FolderEntry>>>();
        LookAside(
            std::make_shared<Transit>(Transit::Kind::Look, QFileInfo(folder).fileName(), 0),
            [folder, listing](Transit &) { *listing = ListFolder(folder, kMostNamesOffered); }, this,
            [this, folder, listing](bool answered) {
                m_asked.remove(folder);
                if (!answered) {
                    m_unanswered << folder;
                    return;
                }
                // The user may have typed on into another folder meanwhile.
                if (folder != m_folder)
                    return;
                m_entries = listing->value_or(QList<FolderEntry>());
                offer();
                if (m_field.hasFocus() && !m_field.text().isEmpty()) {
                    m_completer->setCompletionPrefix(m_field.text());
                    m_completer->complete();
                }
            });
    }

    // The names of the folder read, as the typed text would go on: its
    // folders, and the files the chosen filter shows.
    void offer()
    {
        QStringList names;
        if (m_entries) {
            const QList<QRegularExpression> patterns = patternsOf(m_chooser.selectedNameFilter());
            names.reserve(m_entries->size());
            for (const FolderEntry &entry : std::as_const(*m_entries)) {
                if (entry.name.startsWith(u'.') && !m_hidden)
                    continue;
                bool shown = entry.mayBeFolder || patterns.isEmpty();
                for (qsizetype i = 0; !shown && i < patterns.size(); ++i)
                    shown = patterns[i].match(entry.name).hasMatch();
                if (shown)
                    names << m_typedFolder + entry.name;
            }
            names.sort(Qt::CaseSensitive);
        }
        m_names->setStringList(names);
    }

    QFileDialog &m_chooser;
    QLineEdit &m_field;
    QStringListModel *m_names;
    QCompleter *m_completer;
    QString m_folder;        // the folder the typed text names
    QString m_typedFolder;   // its text as typed, which every name offered starts with
    bool m_hidden = false;   // the name typed starts with a point: hidden names are offered
    std::optional<QList<FolderEntry>> m_entries;   // m_folder's listing, once read
    QSet<QString> m_asked;                         // folders being read
    QStringList m_unanswered;                      // folders given up
};

}   // namespace

void CompleteNamesOffThread(QFileDialog &chooser, QLineEdit &field)
{
    new CarriedNames(chooser, field);
}
