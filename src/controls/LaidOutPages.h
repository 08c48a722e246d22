#pragma once
// A report laid out in full before any of it reaches its print job.
//
// A printer that holds a page of a job cannot be made to forget it: once a
// print job has begun drawing, the user's Cancel could only leave half a
// report in the print queue. So a report draws here first. Every text is
// measured by the job itself (what is measured is what the job will draw),
// every drawing is kept, and only once the whole report is laid out does
// Play() hand the drawings to the job, in the same order. A report stopped
// during its layout has sent the job nothing at all, and the job is dropped
// (Graphics::Drop).
//
// The layout touches nothing but the job and what the report hands it, so
// it may run off the window's thread (reports/ReportPrinting.h).

#include "controls/Graphics.h"

#include <functional>
#include <vector>

class LaidOutPages : public Graphics {
public:
    // Thrown out of the report's drawing once `stopped` says so: asked at
    // every text measured or drawn and at every page, so a stop is answered
    // within one text, however long the report's pages.
    struct Stopped { };

    // `pageLaid` is told of each page laid out (the progress).
    LaidOutPages(Graphics &job, std::function<bool()> stopped, std::function<void()> pageLaid = {});

    void TextFont(const QString &name) override;
    void TextSize(int size) override;
    void Bold(bool bold) override;
    void ForeColor(int red, int green, int blue) override;
    void DrawString(const QString &text, int x, int y) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void FillRect(int x, int y, int width, int height) override;
    double StringWidth(const QString &text) override;
    double TextAscent() override { return m_job.TextAscent(); }
    double TextDescent() override { return m_job.TextDescent(); }
    void NextPage() override;
    QString CheckMark() override { return m_job.CheckMark(); }
    int Width() const override { return m_job.Width(); }
    int Height() const override { return m_job.Height(); }

    // The pages laid out so far.
    int pages() const { return m_pages; }

    // Draws everything laid out onto the job. Between two pages, while the
    // job can still be dropped, `stopped` may end it half way: false then.
    bool Play(const std::function<bool()> &stopped = {});

private:
    enum class Op { Font, Size, Bold, Colour, Text, Line, Rect, Page };
    struct Drawn {
        Op op;
        QString text = {};
        int a = 0, b = 0, c = 0, d = 0;
    };
    void keep(Drawn drawn);
    void look() const;

    Graphics &m_job;
    std::function<bool()> m_stopped;
    std::function<void()> m_pageLaid;
    std::vector<Drawn> m_drawn;
    int m_pages = 1;
};
