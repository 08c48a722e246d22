#pragma once
// Which menu commands the document's state allows: the enabling pass of a
// document window as a pure function, so the rules are testable headless.
// The window applies the result to its menu bar; a command that has no bound
// handler stays disabled whatever the rules say.

#include <QList>
#include <QSet>
#include <QString>

class CoinhrbrData;

struct CommandEnabling {
    QSet<QString> enabled;   // item names switched on by the pass
    bool fileSelectEnabled = false;
    QList<int> years;                 // the Select Year entries, ascending
    int enabledYearEntries = 0;       // entries 0..n-1 of the submenu are enabled
    bool markedDataChanged = false;   // the pass turned DirtyXml into DirtyData

    bool isEnabled(const QString &name) const { return enabled.contains(name); }
};

// The enabling pass over a document. `hasXmlData` tells whether the document
// holds a data file in memory; `yearsInFile` lists the years that file really
// holds (empty without one). When the XML document has unwritten changes the
// pass marks the records changed through doc.WindowModified(Changed::Data, true), so
// Save becomes available.
CommandEnabling EnableMenuItems(CoinhrbrData &doc, bool hasXmlData, const QList<int> &yearsInFile);

// The items the pass switches on in every case (none depends on the document).
const QStringList &AlwaysEnabledCommands();
