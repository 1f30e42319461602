// SPDX-License-Identifier: MIT
// What a screen reader is told of each part of the main window.
#include "app/window/widget_descriptions.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMainWindow>
#include <QSizeGrip>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

namespace tallybook {

namespace {

// Gives the main window's parts their accessible names and descriptions, translated in the context
// of TMainForm. A table pairs object names with source texts, which are translated only when
// DescribeWidgets applies them. After the table come the parts it does not list: tabs take their
// pages' descriptions and splitter handles take the splitter's texts. So the widgets must exist
// and bear their object names before the call, the pages must already be described, and the table
// must be applied before the handles are reached.
QString Text(const char* source) {
  return QCoreApplication::translate("tallybook::TMainForm", source);
}

// The accessible name and description of each widget, by object name.
struct TWidgetDescription {
  const char* Name;
  const char* AccessibleName;
  const char* Description;
};

// QT_TRANSLATE_NOOP only marks a text for the translation tools and leaves it as it is, which lets
// the table be constexpr. Its context must match the one in Text, or the lookup finds no
// translation.
constexpr TWidgetDescription kWidgetDescriptions[] = {
    {"MainForm", QT_TRANSLATE_NOOP("tallybook::TMainForm", "計算ノート"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "ワークシートの各行を計算して答えを行末に書く")},
    {"menuBar", QT_TRANSLATE_NOOP("tallybook::TMainForm", "メニュー"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "F10 または Alt+↓ で開く")},
    {"helpMenu", QT_TRANSLATE_NOOP("tallybook::TMainForm", "その他"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "バージョン情報の窓を開く項目")},
    {"searchBar", QT_TRANSLATE_NOOP("tallybook::TMainForm", "検索バー"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "検索ボックスを収める帯")},
    {"searchBox", QT_TRANSLATE_NOOP("tallybook::TMainForm", "検索"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm",
                       "正規表現で検索。Enter か F3 で次を探し、Esc でワークシートに戻る")},
    {"editor", QT_TRANSLATE_NOOP("tallybook::TMainForm", "ワークシート"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm",
                       "Enter で行を計算して次行へ、Ctrl+Enter で計算のみ、Alt+Enter で全行計算")},
    {"splitter", QT_TRANSLATE_NOOP("tallybook::TMainForm", "区切り"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "ワークシートとペインの高さを分ける")},
    {"panes", QT_TRANSLATE_NOOP("tallybook::TMainForm", "ペイン"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "結果、変数、関数、定義済の四つのタブ")},
    {"ScrollLeftButton", QT_TRANSLATE_NOOP("tallybook::TMainForm", "左のタブへ"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "隠れた左のタブを見せる")},
    {"ScrollRightButton", QT_TRANSLATE_NOOP("tallybook::TMainForm", "右のタブへ"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "隠れた右のタブを見せる")},
    {"statusGap", QT_TRANSLATE_NOOP("tallybook::TMainForm", "余白"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "状態バーの上の空き")},
    {"statusBar", QT_TRANSLATE_NOOP("tallybook::TMainForm", "状態バー"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "キーのヒントと検索の誤りを表示")},
    {"statusText", QT_TRANSLATE_NOOP("tallybook::TMainForm", "状態"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "キーのヒントまたは検索の誤り")},
    {"waitingText", QT_TRANSLATE_NOOP("tallybook::TMainForm", "入力待ち"),
     QT_TRANSLATE_NOOP("tallybook::TMainForm", "計算の後に反映する入力の数")},
};

}  // namespace

void DescribeWidgets(QMainWindow& window, QTabWidget& panes, QToolBar& searchBar,
                     QSplitter& splitter) {
  for (const TWidgetDescription& d : kWidgetDescriptions) {
    // findChild looks through the descendants but not at the window itself, so the window's own
    // row is matched by comparing names.
    QWidget* widget = window.objectName() == QLatin1String(d.Name)
                          ? &window
                          : window.findChild<QWidget*>(QString::fromLatin1(d.Name));
    // A row without a widget is passed over silently, so renaming an object without its row here
    // loses its texts.
    if (widget == nullptr) continue;
    widget->setAccessibleName(Text(d.AccessibleName));
    widget->setAccessibleDescription(Text(d.Description));
  }
  // The tabs themselves are told by their pages' descriptions.
  for (int i = 0; i < panes.count(); ++i) {
    // The page's description becomes both the tool tip and the What's This text of its tab.
    const QString description = panes.widget(i)->accessibleDescription();
    panes.setTabToolTip(i, description);
    panes.setTabWhatsThis(i, description);
  }
  panes.tabBar()->setAccessibleDescription(
      QCoreApplication::translate("tallybook::TMainForm", "ペインを選ぶタブ"));
  // Qt's own parts: the tool bar's overflow button, the splitter's grip, the size grip.
  for (QWidget* part : searchBar.findChildren<QAbstractButton*>()) {
    // The search is recursive, so a button added anywhere inside the search bar would get these
    // texts too.
    part->setAccessibleName(QCoreApplication::translate("tallybook::TMainForm", "検索バーの続き"));
    part->setAccessibleDescription(
        QCoreApplication::translate("tallybook::TMainForm", "帯に収まらない部分を見せる"));
  }
  for (int i = 0; i < splitter.count(); ++i) {
    // A splitter has as many handles as widgets, and the one at index 0 is always hidden. The
    // texts copied here were put on the splitter by its table row above.
    splitter.handle(i)->setAccessibleName(splitter.accessibleName());
    splitter.handle(i)->setAccessibleDescription(splitter.accessibleDescription());
  }
  // Without a size grip in the status bar the loop does nothing.
  for (QSizeGrip* grip : window.statusBar()->findChildren<QSizeGrip*>()) {
    grip->setAccessibleName(QCoreApplication::translate("tallybook::TMainForm", "大きさのつまみ"));
    grip->setAccessibleDescription(
        QCoreApplication::translate("tallybook::TMainForm", "窓の大きさを変える"));
  }
}

}  // namespace tallybook
