/*
 * Supplies the built-in column layouts as constant tables, handed out as read-only views without
 * copying.
 */
#include "document/column_defaults.h"

#include "document/column_info.h"

namespace {

constexpr int32_t L = kColumnLeft;
constexpr int32_t R = kColumnRight;

// Position in the table and field id are independent: the first three rows have ids 1, 45 and 12.
// Seven columns start visible; the others are present with the flag at 0.
constexpr ColumnDefault kStockColumns[] = {
    {1, 1, "Symbol", L, 75},        {45, 0, "Type", L, 75},        {12, 0, "Name", L, 150},
    {2, 1, "Price", R, 75},         {3, 1, "$ Change", R, 75},     {13, 0, "% Change", R, 75},
    {15, 0, "Open", R, 75},         {18, 0, "Open Int.", R, 75},   {6, 1, "High", R, 75},
    {7, 1, "Low", R, 75},           {4, 1, "Volume", R, 75},       {16, 0, "Bid", R, 75},
    {17, 0, "Ask", R, 75},          {34, 0, "Bid x Ask", R, 100},  {14, 0, "Prev. Close", R, 75},
    {8, 0, "52 Week High", R, 100}, {9, 0, "52 Week Low", R, 100}, {5, 1, "Last Update", R, 100},
    {36, 0, "Last Trade", R, 75},   {37, 0, "Last Size", L, 75},   {35, 0, "Exchange", L, 75},
    {25, 0, "P/E Ratio", R, 75},    {26, 0, "EPS", R, 75},         {27, 0, "Dividend", R, 75},
    {28, 0, "Yield", R, 75},        {19, 0, "Shares", R, 75},      {20, 0, "Avg. Basis", R, 85},
    {21, 0, "Total Basis", R, 85},  {30, 0, "Total Comm.", R, 85}, {42, 0, "Total Cost", R, 85},
    {44, 0, "Share Value", R, 85},  {22, 0, "Total Value", R, 85}, {23, 0, "$ Gain", R, 75},
    {29, 0, "% Gain", R, 75},
};

// These ids are separate from the stock table's: 2 is "Symbol" here but "Price" there. Only "%
// Gain" starts hidden.
constexpr ColumnDefault kTransactionColumns[] = {
    {1, 1, "Date", R, 60},       {2, 1, "Symbol", L, 60}, {3, 1, "Type", L, 40},
    {4, 1, "Shares", R, 60},     {5, 1, "Basis", R, 60},  {6, 1, "Price", R, 60},
    {7, 1, "Commission", R, 70}, {8, 1, "$ Gain", R, 70}, {9, 0, "% Gain", R, 70},
};

}  // namespace

// The span refers to static storage, so it stays valid for the whole run, and its length follows
// the table when rows are added.
std::span<const ColumnDefault> StockColumnDefaults() {
    return kStockColumns;
}
std::span<const ColumnDefault> TransactionColumnDefaults() {
    return kTransactionColumns;
}
