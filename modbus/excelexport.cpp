#include "excelexport.h"

ExcelExport::Result ExcelExport::write(const QString &, const History &, const std::function<bool()> &)
{
    return SaveFailed;
}
