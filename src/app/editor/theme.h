// SPDX-License-Identifier: MIT
// The window's colours for the palette in force: the classic light colours under a light
// palette, dark variants with readable contrast under a dark one.
#pragma once

#include <QColor>
#include <QPalette>
#include <functional>
#include <initializer_list>
#include <utility>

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
  // Selected text in the editor and the information window, on the paper and the caret line.
  QColor Selection, SelectionText;
};

// Every text, the hints' included, reads at this ratio against the ground it is drawn on.
inline constexpr double kTextContrast = 4.5;
// Marks that are no text (the unread underline, the stale bar) and a selection against the
// paper around it stand out this much.
inline constexpr double kHintContrast = 3.0;

// A palette is dark when its text is lighter than the base it is written on.
bool IsDarkPalette(const QPalette& palette);
TThemeColors ThemeColors(const QPalette& palette);

// The WCAG contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);
// True when color reaches ratio against each background.
bool HasContrast(const QColor& color, std::initializer_list<QColor> backgrounds, double ratio);
// color, moved the least toward white or black that reaches ratio against each background;
// where neither gets there, the one of the two that comes nearest.
QColor WithContrast(const QColor& color, std::initializer_list<QColor> backgrounds, double ratio);
// The palette's selection colours, made to stand out from the grounds it is drawn on and to
// carry readable text: the background first, the text then follows it.
std::pair<QColor, QColor> SelectionColors(const QPalette& palette,
                                          std::initializer_list<QColor> grounds);

void ApplyTheme(TWorksheetEditor& editor, const TThemeColors& colors);
// A pane takes the background of its tab, the window colour, with its text and selection
// readable on it.
void ApplyPaneTheme(QPlainTextEdit& pane, const QPalette& palette);

// Calls apply now and again whenever the application's palette or style changes while widget
// lives.
void FollowPalette(QWidget* widget, std::function<void()> apply);

}  // namespace tallybook
