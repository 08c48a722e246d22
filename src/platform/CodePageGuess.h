#pragma once
// The code page of a file's text that is not UTF-8, guessed from its bytes:
// the one a charset detector with language models (uchardet) names, the
// Windows code page where it names the ISO-8859 page of the same script;
// where it is unsure, the code page of the user's locale (LocaleCodePage).
// Where the choice is Windows-1252, Mac Roman, which the detector does not
// know, is weighed against it by the letters of the languages both write.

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
