#pragma once
// Names compared without letter case, in the user's language: the one
// folding every such comparison goes through (statement names matched to
// accounts, letters typed into a popup to find its row).
//
// Full case folding, so "Straße" and "STRASSE" are one name; in Turkish and
// Azerbaijani the dotted and dotless i are two letters, "İ" folds to "i" and
// "I" to "ı" ("İŞ BANKASI" is "İş Bankası", "KİRA" is "Kira"), where other
// languages fold "I" to "i".

#include <QLocale>
#include <QString>
#include <QStringView>

// The folded form of text under the case rules of locale's language (by
// default the user's).
QString FoldedText(QStringView text, const QLocale &locale = QLocale());
