/*
 * Fills a partner combo box from a PartnerLookup search, guarding against re-entry through a
 * dynamic property on the box itself.
 */
#include "PartnerBox.h"

#include "core/PartnerLookup.h"
#include "core/RecordSet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace PartnerBox {

namespace {
const char *const kBusy = "partnerLookupBusy";
const QString kName = QStringLiteral("ClientName");
}  // namespace

bool lookUp(QComboBox *box, const QString &typed, const Take &take, const QString &columns)
{
    if (!box || box->property(kBusy).toBool())
        return false;
    // Setting the text or list below can emit the box's signals, which may lead straight back into
    // lookUp. The flag makes such nested calls return false at once.
    box->setProperty(kBusy, true);
    RecordSet found;
    bool taken = false;
    if (PartnerLookup::find(typed, found, columns)) {
        if (found.rowCount() == 1) {
            found.first();
            if (take)
                take(found);
            const QString name = found.text(kName);
            // An editable box only gets its text replaced when it differs. A non-editable one has
            // its list reduced to the single name with signals blocked.
            if (box->isEditable()) {
                if (box->currentText() != name)
                    box->setEditText(name);
            } else {
                const QSignalBlocker block(box);
                box->clear();
                box->addItem(name);
            }
            taken = true;
        } else {
            QLineEdit *line = box->lineEdit();
            const int cursor = line ? line->cursorPosition() : 0;
            const QSignalBlocker block(box);
            // clear() also wipes an editable box's text, which is why the typed text and cursor
            // are put back after the list is refilled.
            box->clear();
            for (int r = 0; r < found.rowCount(); ++r)
                box->addItem(found.value(r, kName).toString());
            if (line) {
                box->setEditText(typed);
                line->setCursorPosition(cursor);
            }
        }
    }
    box->setProperty(kBusy, false);
    return taken;
}

// Asks only for ClientName and takes nothing, so only the box's text or list changes.
bool offer(QComboBox *box) { return box && lookUp(box, box->currentText(), Take(), kName); }

}  // namespace PartnerBox
