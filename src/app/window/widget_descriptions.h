// SPDX-License-Identifier: MIT
// The accessible names and descriptions of the main window's parts, looked up by object name,
// and of Qt's own parts within them.
#pragma once

class QMainWindow;
class QSplitter;
class QTabWidget;
class QToolBar;

namespace tallybook {

void DescribeWidgets(QMainWindow& window, QTabWidget& panes, QToolBar& searchBar,
                     QSplitter& splitter);

}  // namespace tallybook
