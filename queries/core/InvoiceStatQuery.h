#pragma once

// The statements of the invoice statistics, headless: per partner, per
// partner and goods, and the line list, over QueryOutPiaoDlt (sales) or
// QueryInPiaoDlt (purchases), where every delivery (receipt), return and
// invoice line is a row with its own pair of quantity and amount columns.
// A summary's amounts: delivered net of returns ("OutSum" / "InSum"),
// invoiced ("OutPiaoSum" / "InPiaoSum") and the rest still to invoice
// ("NotOutPiaoSum" / "NotInPiaoSum"); the partner-and-goods summary adds the
// same three in quantities. The line list keeps one kind of row when asked.

#include "frame/core/QuerySelect.h"

namespace erp::queries {

enum class PiaoLevel { Partner, PartnerGoods, Lines };

// The line list's kinds of row (the type box's items): all, deliveries
// (receipts), returns, invoices.
enum class PiaoRows { All = 0, Own = 1, Returns = 2, Invoices = 3 };

QString PiaoStatView(bool sales);

// The statement of one window of the statistics under `where`.
QuerySelect PiaoStatSelect(bool sales, PiaoLevel level, const QueryCondition& where,
                           PiaoRows rows = PiaoRows::All);

}  // namespace erp::queries
