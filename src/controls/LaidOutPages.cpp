#include "controls/LaidOutPages.h"

LaidOutPages::LaidOutPages(Graphics &job, std::function<bool()> stopped, std::function<void()> pageLaid)
    : m_job(job), m_stopped(std::move(stopped)), m_pageLaid(std::move(pageLaid))
{
    // The job measures in the face, size and weight the report last chose,
    // so it is told each choice as the layout goes; when the drawings are
    // played it is past the last of them. Chosen here first, the state every
    // job starts in, each drawing is played in the state it was laid out in.
    TextFont(QStringLiteral("Helvetica"));
    TextSize(12);
    Bold(false);
}

void LaidOutPages::look() const
{
    if (m_stopped && m_stopped())
        throw Stopped {};
}

void LaidOutPages::keep(Drawn drawn)
{
    m_drawn.push_back(std::move(drawn));
}

void LaidOutPages::TextFont(const QString &name)
{
    m_job.TextFont(name);
    keep({Op::Font, name});
}

void LaidOutPages::TextSize(int size)
{
    m_job.TextSize(size);
    keep({Op::Size, {}, size});
}

void LaidOutPages::Bold(bool bold)
{
    m_job.Bold(bold);
    keep({Op::Bold, {}, bold ? 1 : 0});
}

void LaidOutPages::ForeColor(int red, int green, int blue)
{
    // No measure depends on the colour: the job first sees it when played.
    keep({Op::Colour, {}, red, green, blue});
}

void LaidOutPages::DrawString(const QString &text, int x, int y)
{
    look();
    keep({Op::Text, text, x, y});
}

void LaidOutPages::DrawLine(int x1, int y1, int x2, int y2)
{
    keep({Op::Line, {}, x1, y1, x2, y2});
}

void LaidOutPages::FillRect(int x, int y, int width, int height)
{
    keep({Op::Rect, {}, x, y, width, height});
}

double LaidOutPages::StringWidth(const QString &text)
{
    look();
    return m_job.StringWidth(text);
}

void LaidOutPages::NextPage()
{
    look();
    keep({Op::Page});
    ++m_pages;
    if (m_pageLaid)
        m_pageLaid();
}

bool LaidOutPages::Play(const std::function<bool()> &stopped)
{
    for (const Drawn &d : m_drawn) {
        switch (d.op) {
        case Op::Font:
            m_job.TextFont(d.text);
            break;
        case Op::Size:
            m_job.TextSize(d.a);
            break;
        case Op::Bold:
            m_job.Bold(d.a != 0);
            break;
        case Op::Colour:
            m_job.ForeColor(d.a, d.b, d.c);
            break;
        case Op::Text:
            m_job.DrawString(d.text, d.a, d.b);
            break;
        case Op::Line:
            m_job.DrawLine(d.a, d.b, d.c, d.d);
            break;
        case Op::Rect:
            m_job.FillRect(d.a, d.b, d.c, d.d);
            break;
        case Op::Page:
            if (stopped && m_job.CanDrop() && stopped())
                return false;
            m_job.NextPage();
            break;
        }
    }
    return true;
}
