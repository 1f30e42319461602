// SPDX-License-Identifier: MIT
// Theme colours from the palette, and applying them to the editor, the panes and the windows.
#include "app/editor/theme.h"

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "app/editor/worksheet_editor.h"
#include "app/editor/worksheet_lexer.h"

namespace tallybook {

namespace {

// Turns a palette into a set of colours that stay legible, and puts them on the editor and the
// panes. ThemeColors picks light or dark starting colours, then WithContrast shifts the inks and
// markers towards black or white until they stand out from the grounds they are measured against.
// Contrast is the WCAG ratio, built from linearised sRGB channels. ApplyTheme and ApplyPaneTheme
// only set colours once; FollowPalette is what runs a callback again when a widget's palette or
// style changes.
double Channel(double value) {
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1. Alpha is ignored.
double Luminance(const QColor& color) {
  return 0.2126 * Channel(color.redF()) + 0.7152 * Channel(color.greenF()) +
         0.0722 * Channel(color.blueF());
}

// Share 0 gives from and share 1 gives to, channel by channel: 32 towards 255 at 0.14 is 63.22,
// rounded to 63. The result is opaque whatever the alpha of the inputs.
QColor Mix(const QColor& from, const QColor& to, double share) {
  auto channel = [share](int a, int b) {
    return static_cast<int>(std::lround(a + (b - a) * share));
  };
  return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                channel(from.blue(), to.blue()));
}

// Reacts to palette and style changes of one widget; the guard keeps apply's own palette
// changes from calling it again.
class TPaletteFollower : public QObject {
 public:
  // The widget is the parent and so deletes the follower. The first Apply runs here, so the
  // callback must be ready to run during construction.
  TPaletteFollower(QWidget* widget, std::function<void()> apply)
      : QObject(widget), apply_(std::move(apply)) {
    widget->installEventFilter(this);
    Apply();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ApplicationPaletteChange:
      case QEvent::PaletteChange:
      case QEvent::StyleChange:
        if (watched == parent()) Apply();
        break;
      default:
        break;
    }
    // The event is only observed; the widget still has to handle it itself.
    return false;
  }

 private:
  void Apply() {
    // Setting a palette sends PaletteChange to the widget while apply_ is still running; without
    // this check that would recurse.
    if (applying_) return;
    applying_ = true;
    apply_();
    applying_ = false;
  }

  std::function<void()> apply_;
  bool applying_ = false;
};

}  // namespace

// Judged by text against base, not by any system setting; equal luminance counts as light.
bool IsDarkPalette(const QPalette& palette) {
  return Luminance(palette.color(QPalette::Active, QPalette::Text)) >
         Luminance(palette.color(QPalette::Active, QPalette::Base));
}

// The order of the arguments does not matter. Equal colours give 1, black and white 1.05 / 0.05 =
// 21.
double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool HasContrast(const QColor& color, std::initializer_list<QColor> backgrounds, double ratio) {
  return std::all_of(backgrounds.begin(), backgrounds.end(),
                     [&](const QColor& ground) { return ContrastRatio(color, ground) >= ratio; });
}

// Returns the colour unchanged if it passes, otherwise the smallest tried shift that passes on
// every ground. With ratio 4.5 on white, grey 128 scores about 3.95; step 1 gives grey 122 at
// about 4.3, step 2 grey 115 at about 4.7, which is returned.
QColor WithContrast(const QColor& color, std::initializer_list<QColor> backgrounds, double ratio) {
  if (HasContrast(color, backgrounds, ratio)) return color;
  auto worst = [&](const QColor& c) {
    // 21 is the highest possible ratio, so the first ground can only lower it or leave it.
    double least = 21.0;
    for (const QColor& ground : backgrounds) least = std::min(least, ContrastRatio(c, ground));
    return least;
  };
  // Dark grounds try white first at each step, others black: on a middle grey either may win.
  const bool darkGround = std::all_of(backgrounds.begin(), backgrounds.end(),
                                      [](const QColor& c) { return Luminance(c) < 0.18; });
  // White and black contrast equally with a ground of luminance about 0.179, just under the limit
  // above. A single lighter ground is enough to put black first.
  const QColor first = darkGround ? QColor(Qt::white) : QColor(Qt::black);
  const QColor second = darkGround ? QColor(Qt::black) : QColor(Qt::white);
  for (int step = 1; step <= 20; ++step) {
    for (const QColor& target : {first, second}) {
      const QColor candidate = Mix(color, target, step / 20.0);
      if (worst(candidate) >= ratio) return candidate;
    }
  }
  // No mix passed, not even pure black or white at step 20. The better of the two is returned, and
  // it may still fall short of the ratio, so callers get a best effort.
  return worst(first) >= worst(second) ? first : second;
}

// Returns the background first, then the text.
std::pair<QColor, QColor> SelectionColors(const QPalette& palette,
                                          std::initializer_list<QColor> grounds) {
  QColor back =
      WithContrast(palette.color(QPalette::Active, QPalette::Highlight), grounds, kHintContrast);
  const QColor text = palette.color(QPalette::Active, QPalette::HighlightedText);
  // The palette's selected text is kept where the background can move away from it and still
  // stand out from the grounds.
  const QColor carrying = WithContrast(back, {text}, kTextContrast);
  // If the shifted background would blend into the grounds, it is dropped and the text is shifted
  // instead on the next line.
  if (HasContrast(carrying, grounds, kHintContrast)) back = carrying;
  return {back, WithContrast(text, {back}, kTextContrast)};
}

// The light branch takes only InfoText from the palette, the dark one most of its grounds and
// plain text. The order matters: grounds must be final before inks are checked against them.
TThemeColors ThemeColors(const QPalette& palette) {
  TThemeColors c;
  c.Dark = IsDarkPalette(palette);
  if (!c.Dark) {
    // The classic look, each colour checked against the ground it is drawn on.
    c.Paper = Qt::white;
    c.Text = Qt::black;
    c.CaretLine = Qt::yellow;
    c.Comment = QColor(0, 128, 0);
    c.Keyword = QColor(0, 0, 255);
    c.Answer = QColor(0x6d, 0x6d, 0x6d);
    c.Margin = QColor(0xe0, 0xe0, 0xe0);
    c.MarginText = Qt::black;
    c.InfoPaper = Qt::white;
    c.InfoText = palette.color(QPalette::Active, QPalette::Text);
    c.Navy = QColor(0, 0, 128);
    c.Maroon = QColor(128, 0, 0);
    c.Teal = QColor(0, 128, 128);
    c.Green = QColor(0, 128, 0);
    c.Preview = QColor(0x80, 0x80, 0x80);
    c.PreviewFailure = QColor(0xb0, 0x30, 0x30);
    c.Unread = QColor(0xd0, 0x50, 0x00);
    c.Stale = QColor(0xa0, 0x70, 0x00);
  } else {
    c.Paper = palette.color(QPalette::Active, QPalette::Base);
    c.Text = WithContrast(palette.color(QPalette::Active, QPalette::Text), {c.Paper}, 7.0);
    // A dim olive band: the yellow of the light look, darkened so light text stays readable.
    c.CaretLine = Mix(c.Paper, QColor(Qt::yellow), 0.14);
    // Checked again because the caret line is a second ground. This has to come before Answer and
    // Preview, which are mixed from Text.
    c.Text = WithContrast(c.Text, {c.Paper, c.CaretLine}, 7.0);
    c.Comment = QColor(0x6a, 0xc8, 0x6a);
    c.Keyword = QColor(0x7a, 0xa6, 0xff);
    // With paper 32 and text 240 this is 146, against 126 for Preview at 0.45, so answers start
    // out stronger than previews.
    c.Answer = Mix(c.Paper, c.Text, 0.55);
    c.Margin = palette.color(QPalette::Active, QPalette::Window);
    c.MarginText = palette.color(QPalette::Active, QPalette::WindowText);
    c.InfoPaper = c.Paper;
    c.InfoText = c.Text;
    c.Navy = QColor(0x8a, 0xb4, 0xff);
    c.Maroon = QColor(0xff, 0x8a, 0x80);
    c.Teal = QColor(0x4d, 0xd0, 0xd0);
    c.Green = QColor(0x7e, 0xd3, 0x7e);
    c.Preview = Mix(c.Paper, c.Text, 0.45);
    c.PreviewFailure = QColor(0xe0, 0x70, 0x68);
    c.Unread = QColor(0xff, 0x9e, 0x40);
    c.Stale = QColor(0xe0, 0xb0, 0x40);
  }
  const std::initializer_list<QColor> grounds{c.Paper, c.CaretLine};
  // These inks must read on the plain paper and on the caret line alike, since the caret can move
  // to any line.
  for (QColor* ink : {&c.Text, &c.Comment, &c.Keyword, &c.Answer, &c.Preview, &c.PreviewFailure})
    *ink = WithContrast(*ink, grounds, kTextContrast);
  c.MarginText = WithContrast(c.MarginText, {c.Margin}, kTextContrast);
  for (QColor* ink : {&c.InfoText, &c.Navy, &c.Maroon, &c.Teal, &c.Green})
    *ink = WithContrast(*ink, {c.InfoPaper}, kTextContrast);
  // Unread and Stale need only the hint ratio, and Stale is measured against the margin alone.
  c.Unread = WithContrast(c.Unread, grounds, kHintContrast);
  c.Stale = WithContrast(c.Stale, {c.Margin}, kHintContrast);
  std::tie(c.Selection, c.SelectionText) = SelectionColors(palette, grounds);
  return c;
}

void ApplyTheme(TWorksheetEditor& editor, const TThemeColors& colors) {
  TWorksheetLexer& lexer = editor.Lexer();
  lexer.setDefaultPaper(colors.Paper);
  lexer.setDefaultColor(colors.Text);
  const struct {
    int style;
    QColor color;
  } styles[] = {
      {TWorksheetLexer::Default, colors.Text},
      {TWorksheetLexer::Comment, colors.Comment},
      {TWorksheetLexer::Keyword, colors.Keyword},
      {TWorksheetLexer::Answer, colors.Answer},
  };
  for (const auto& s : styles) {
    // A style and its twin get the same colours, so text looks the same under either style number.
    for (const int style : {s.style, TWorksheetLexer::Twin(s.style)}) {
      lexer.setColor(s.color, style);
      lexer.setPaper(colors.Paper, style);
    }
  }
  editor.setPaper(colors.Paper);
  editor.setColor(colors.Text);
  editor.setCaretLineBackgroundColor(colors.CaretLine);
  editor.setCaretForegroundColor(colors.Text);
  editor.setMarginsBackgroundColor(colors.Margin);
  editor.setMarginsForegroundColor(colors.MarginText);
  // Always set: QScintilla's reset switches the selection's background off altogether.
  editor.setSelectionBackgroundColor(colors.Selection);
  editor.setSelectionForegroundColor(colors.SelectionText);
}

// Reads nothing back from the pane, so repeated calls with the same palette give the same result.
// The window colour becomes the pane's ground.
void ApplyPaneTheme(QPlainTextEdit& pane, const QPalette& palette) {
  QPalette own = palette;
  const QColor ground = palette.color(QPalette::Active, QPalette::Window);
  const auto [selection, selectionText] = SelectionColors(palette, {ground});
  // Inactive gets the same selection colours as Active, so the selection keeps its look when the
  // window loses focus.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    own.setColor(group, QPalette::Base, ground);
    own.setColor(group, QPalette::Text,
                 WithContrast(palette.color(group, QPalette::Text), {ground}, kTextContrast));
    own.setColor(group, QPalette::Highlight, selection);
    own.setColor(group, QPalette::HighlightedText, selectionText);
  }
  own.setColor(QPalette::Disabled, QPalette::Base, ground);
  pane.setPalette(own);
}

// Runs apply once before returning. Each call adds another follower, so a second call for the same
// widget leaves both callbacks active. Whatever apply captures must live as long as the widget.
void FollowPalette(QWidget* widget, std::function<void()> apply) {
  new TPaletteFollower(widget, std::move(apply));
}

}  // namespace tallybook
