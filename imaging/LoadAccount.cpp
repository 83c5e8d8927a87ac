// The load's verdict from its reader's account: the rule of every format in one place.
#include "imaging/LoadAccount.h"

namespace imaging {

LoadVerdict JudgeLoad(const LoadAccount& account)
{
    if (account.rowsShown <= 0 || account.rowsFromData < account.rowsShown || account.libraryReport == kReportRowsLost)
        return LoadVerdict::kRefused;
    if (account.libraryReport == kReportDamage || !account.endsWhereFormatSays || !account.isRestWhole)
        return LoadVerdict::kWarned;
    return LoadVerdict::kSilent;
}

} // namespace imaging
