#pragma once
// The reference for the main dialog's picture list: a report-view list of 11 columns as the
// dialog's list is made, with fRows rows, measured in the same run as the dialog. shownRow: the
// longest of 20 rows added near its top while it is shown; batch: 200 rows added with redrawing
// off together with turning redrawing on again, and batchRedrawOn that last call alone (what the
// dialog's list costs each time it is let go while steps fill it); redrawOn and firstPaint:
// turning redrawing on after it was off with no row added, and the paint that follows; repaint:
// the least of five repaints of the whole list.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "BenchClock.h"

struct BenchPlainListCosts {
  double shownRow = 0, batch = 0, batchRedrawOn = 0, redrawOn = 0, firstPaint = 0, repaint = 0;  // ms
};

inline BenchPlainListCosts BenchPlainList(int fRows) {
  InitCommonControls();
  HWND top = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                              0, 0, 780, 560, top, nullptr, nullptr, nullptr);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT);
  for (int c = 0; c < 11; ++c) {
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = 60;
    column.pszText = const_cast<wchar_t*>(L"Column");
    SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
  auto add = [list](int fIndex) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = fIndex;
    item.pszText = const_cast<wchar_t*>(L"pic0000.jpg");
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  };
  auto ms = [](double fFrom) { return (BenchSeconds() - fFrom) * 1000.0; };
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < fRows; ++i) add(i);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  UpdateWindow(list);
  BenchPlainListCosts costs;
  for (int i = 0; i < 20; ++i) {
    double start = BenchSeconds();
    add(1 + 2 * i);
    costs.shownRow = std::max(costs.shownRow, ms(start));
  }
  double start = BenchSeconds();
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < 200; ++i) add(1 + 2 * i);
  double on = BenchSeconds();
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  costs.batchRedrawOn = ms(on);
  costs.batch = ms(start);
  UpdateWindow(list);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  start = BenchSeconds();
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  costs.redrawOn = ms(start);
  start = BenchSeconds();
  UpdateWindow(list);
  costs.firstPaint = ms(start);
  costs.repaint = 1e9;
  for (int i = 0; i < 5; ++i) {
    start = BenchSeconds();
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    costs.repaint = std::min(costs.repaint, ms(start));
  }
  DestroyWindow(top);
  return costs;
}
