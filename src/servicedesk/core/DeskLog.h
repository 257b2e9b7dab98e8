#pragma once
#include <QLoggingCategory>

// The desk window's core: its link to the library, the board, the feed of
// orders and calls, the menu and the bill.
Q_DECLARE_LOGGING_CATEGORY(lcDesk)
