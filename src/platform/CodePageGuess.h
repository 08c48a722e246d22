#pragma once
// The code page of a file's text that is not UTF-8, guessed from its bytes:
// the one a charset detector with language models (uchardet) names, read as
// named where a Windows page holds it whole, else told from the other page
// of its script (an ISO page and the Windows page) by the letters each
// reads; where the detector reads no better than the code page of the
// user's locale (LocaleCodePage), the locale's. Where the choice is
// Windows-1252, Mac Roman, which the detector does not know, is weighed
// against it by the letters of the languages both write.

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// The evidence of a file's text that is not UTF-8, piece after piece, and
// the code page it was written in: what the detector names, weighed against
// the code page of the default locale (QLocale()).
class CodePageEvidence {
public:
    CodePageEvidence();
    ~CodePageEvidence();
    CodePageEvidence(const CodePageEvidence &) = delete;
    CodePageEvidence &operator=(const CodePageEvidence &) = delete;

    // One line's (or string's) bytes.
    void add(QByteArrayView bytes);
    // The code page (CodePages or another name ICU knows); once decided it
    // stays.
    QByteArray codePage();

private:
    struct Detector;
    std::unique_ptr<Detector> m_detector;
    QByteArray m_sample;   // the first lines given, for weighing the candidates
    QByteArray m_codePage;
};
