// The Select dialog as the portfolio entries' choosers: the cash account to debit or
// credit, and the lot to sell from next.
#pragma once

#include <string>
#include <vector>

class QWidget;

// The chosen symbol, "" when cancelled or nothing was chosen.
std::string ChooseCashAccountWithSelect(QWidget* parent, const std::vector<std::string>& symbols);
// The chosen line, -1 when cancelled or nothing was chosen.
int ChooseLotWithSelect(QWidget* parent, const std::vector<std::string>& lots);
