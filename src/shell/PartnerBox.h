#pragma once
// The counterparty box of every editing window: the text typed into it is
// looked up among the partners the operator may see (PartnerLookup). One
// match is taken at once: the box shows its name and the window copies what
// it needs from it. Otherwise the matches are offered in the box's list, the
// typed text and the cursor kept.
#include <QString>
#include <functional>

class QComboBox;
class RecordSet;

namespace PartnerBox {

// found's current row is the one match; columns must hold ClientName.
using Take = std::function<void(const RecordSet &found)>;
// True when the one match was taken. A lookup started while the box's own
// changes are being shown is ignored.
bool lookUp(QComboBox *box, const QString &typed, const Take &take = Take(),
            const QString &columns = QStringLiteral("*"));
// The drop-down being opened: the partners matching the box's text.
bool offer(QComboBox *box);

}  // namespace PartnerBox
