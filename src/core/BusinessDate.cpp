#include "BusinessDate.h"

#include "LoginState.h"

namespace BusinessDate {

// Uses the login state's business date when valid, else the current time.
QDateTime orNow()
{
    const QDateTime d = loginState().businessDate;
    return d.isValid() ? d : QDateTime::currentDateTime();
}

QDateTime day() { return QDateTime(orNow().date(), QTime(0, 0)); }

}  // namespace BusinessDate
