// SPDX-License-Identifier: MIT
// The window's colours for the palette in force: the classic light colours under a light
// palette, dark variants with readable contrast under a dark one.
#pragma once

#include <QColor>
#include <QPalette>
#include <functional>
#include <initializer_list>

class QWidget;
class QPlainTextEdit;

namespace tallybook {

class TWorksheetEditor;

struct TThemeColors {
  bool Dark = false;
  QColor Paper, Text;  // the editor's background and plain text
  QColor CaretLine;    // background of the caret's line
  QColor Comment, Keyword, Answer;
  QColor Margin, MarginText;         // the line-number gutter
  QColor InfoPaper, InfoText;        // the information window
  QColor Navy, Maroon, Teal, Green;  // its link and figure colours
  // Hints beside the text: the answer Enter would give, or its failure; the underline of text
  // the calculation did not read; the gutter's mark of an answer calculated before a change.
  QColor Preview, PreviewFailure, Unread, Stale;
};

// Hints are quieter than text, yet this readable on the paper and the caret line.
inline constexpr double kHintContrast = 3.0;

// A palette is dark when its text is lighter than the base it is written on.
bool IsDarkPalette(const QPalette& palette);
TThemeColors ThemeColors(const QPalette& palette);

// The WCAG contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);
// color, moved toward white (on dark backgrounds) or black until it reaches ratio against each
// background.
QColor WithContrast(const QColor& color, std::initializer_list<QColor> backgrounds, double ratio);

void ApplyTheme(TWorksheetEditor& editor, const TThemeColors& colors);
// A pane takes the background of its tab, the window colour.
void ApplyPaneTheme(QPlainTextEdit& pane, const QPalette& palette);

// Calls apply now and again whenever the application's palette or style changes while widget
// lives.
void FollowPalette(QWidget* widget, std::function<void()> apply);

}  // namespace tallybook
