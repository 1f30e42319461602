// SPDX-License-Identifier: MIT
// The information window: a table of labels on a panel that sizes itself to them, and the
// click actions the table gives the link labels.
#include "app/window/info_form.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <exception>
#include <optional>

#include "app/editor/theme.h"
#include "app/session/error_report.h"
#include "platform/form_caption.h"
#include "platform/os_description.h"
#include "platform/shell.h"
#include "platform/shortcut.h"
#include "platform/special_folders.h"
#include "platform/system_figures.h"
#include "platform/version_info.h"

namespace tallybook {
namespace {

// Gap AutoSize leaves on each side of the panel's contents. It is added after the label places are
// scaled, so it stays 10 pixels at every font DPI.
constexpr int kPanelBorder = 10;
constexpr int kWidestPath = 560;  // pixels at 96 dpi: about half again the window's own width

std::string ToStd(const QString& text) {
  return text.toStdString();
}
QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

QString FileNameOf(const QString& path) {
  return QFileInfo(path).fileName();
}

// The designed pixel sizes at 96 dpi, given in points so the desktop's font DPI enlarges them.
QFont PixelFont(const QString& family, int pixels, bool bold = false) {
  QFont font(family);
  // A point is 1/72 inch and a design pixel 1/96, hence 0.75: 13 pixels become 9.75 points, drawn
  // as 13 pixels at 96 dpi and about 19.5 at 144. The fractional setter keeps the .75.
  font.setPointSizeF(pixels * 0.75);
  font.setBold(bold);
  return font;
}

// The link and figure colours of the light look, each with its theme counterpart.
enum TInk { kInkText, kInkNavy, kInkMaroon, kInkTeal, kInkGreen };

// The default case serves kInkText, and also any value outside the enum, since ApplyColours casts
// the ink back from a plain int.
QColor InkColor(TInk ink, const TThemeColors& colors) {
  switch (ink) {
    case kInkNavy:
      return colors.Navy;
    case kInkMaroon:
      return colors.Maroon;
    case kInkTeal:
      return colors.Teal;
    case kInkGreen:
      return colors.Green;
    default:
      return colors.InfoText;
  }
}

// An opaque label paints its own background (the window's paper) instead of the panel's.
void PaintLabel(QLabel* label, const QColor& text, const QColor& paper) {
  // Starting from the label's present palette keeps the roles not set here. The paper colour shows
  // only while the label has autoFillBackground on; otherwise the panel shows through.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Window, paper);
  palette.setColor(QPalette::Text, text);
  label->setPalette(palette);
}

// How a label looks beyond its font and colour; a link is underlined under a hand cursor.
enum TLook : unsigned {
  kPlain = 0,
  kHand = 1 << 0,
  kUnderline = 1 << 1,
  kLink = kHand | kUnderline,
  kOpaque = 1 << 2,  // white background of its own, see MakeOpaque
  kHidden = 1 << 3,  // never shown, but its click action is wired all the same
};

// Figures in the user's locale: digits grouped by its thousands separator.
std::string Size(std::uint64_t count) {
  const QLocale locale;
  // The value handed to FormatSize is signed, so a count of 2^63 or more is held at INT64_MAX
  // instead of turning negative.
  const std::int64_t value =
      count > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(count);
  return FormatSize(2, value, ToStd(locale.groupSeparator()), ToStd(locale.decimalPoint()));
}

// The pattern needs both %1 and %2. Because they are numbered, a translation may put the total
// before the free figure without a change here.
QString Pair(const QString& pattern, std::uint64_t first, std::uint64_t second) {
  return pattern.arg(FromStd(Size(first)), FromStd(Size(second)));
}

// What each part of the window is, for screen readers; the labels' names are their texts.
constexpr struct {
  // Must equal the Qt object name exactly, case included ("lblURL", not "LblURL"); DescribeLabels
  // silently skips a name it does not find.
  const char* Name;
  const char* AccessibleName;  // empty: the label's own text
  const char* Description;
} kDescriptions[] = {
    {"InfoForm", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm",
                       "Version, links and the system's figures; any key closes it")},
    {"PnlBack", QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Information"),
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Panel holding every item of the window")},
    {"AppIcon", QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Icon"),
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "The application's icon")},
    {"LblFileDescription", "", QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Product title")},
    {"LblExeName", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Program file; Enter shows its properties")},
    {"LblExeVersion", "", QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Version")},
    {"LblEnvironment", "", QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Build environment")},
    {"LblThanks", "", QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Acknowledgements")},
    {"lblURL", "", QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Link: Enter opens the home page")},
    {"LblCreditedName", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm",
                       "Link: Enter searches the web for the credited person")},
    {"lblMail", "", QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Link: Enter starts a mail")},
    {"LblOpenFolderIn", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Link: Enter opens the program's folder")},
    {"LblLaunchOnDesktop", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Link: Enter puts a launcher on the desktop")},
    {"LblLaunchOnStartup", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Link: Enter puts a launcher into autostart")},
    {"LblOpenStartup", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Link: Enter opens the autostart folder")},
    {"LblLaunchOnSendTo", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm",
                       "Link: Enter puts a launcher into the applications folder")},
    {"LblOpenSendTo", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Link: Enter opens the applications folder")},
    {"LblSystemHeading", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Heading of the system figures")},
    {"LblOsVersion", "", QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Operating system")},
    {"LblPhys", "", QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Physical memory, free and total")},
    {"LblPageFile", "", QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Paging file, free and total")},
    {"LblVirtual", "", QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Virtual memory, free and total")},
    {"LblProcessHeading", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Heading of the process figures")},
    {"LblWorkingSetSize", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "This program's memory, now and at its peak")},
    {"LblPageFaultCount", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "This program's page faults")},
    {"LblPagefileUsage", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm",
                       "This program's paging-file use, now and at its peak")},
    {"LblPagedPoolUsage", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Paged pool use, now and at its peak")},
    {"LblNonPagedPoolUsage", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Non-paged pool use, now and at its peak")},
    {"LblProcessTime", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Processor times and running time")},
    {"LblWorksheetFile", "", QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Where the worksheet is")},
    {"LblDefFile", "", QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Where the predefinitions are")},
    {"LblRecoveryFolder", "",
     QT_TRANSLATE_NOOP("tallybook::TInfoForm", "Where copies of unsaved worksheets go")},
};

QString Duration(std::int64_t seconds) {
  // Clamped before narrowing: a negative time counts as 0, and anything above 2147483647 seconds
  // (about 68 years) stays at that limit instead of wrapping.
  const auto clamped = static_cast<std::int32_t>(std::clamp<std::int64_t>(seconds, 0, INT32_MAX));
  return FromStd(FormatDuration(clamped));
}

}  // namespace

QString MailLink(const QString& address, const QString& exeFileName) {
  const QString subject = QStringLiteral("from [%1] user").arg(exeFileName);
  // Encoding the subject keeps a space, "&" or "?" in the file name from ending it or starting
  // another mail field; the address goes in as given. Both values are filled by a single arg call,
  // so the percent signs of the encoded subject are not taken for place markers.
  return QStringLiteral("mailto:%1?subject=%2")
      .arg(address, QString::fromLatin1(QUrl::toPercentEncoding(subject)));
}

void ShowInfoWindow(QWidget* parent, const TFileLocations* locations) {
  // The constructor copies the settings and only reads locations, keeping no pointer to it. exec
  // then runs its own event loop, so this call returns after the window has closed.
  TInfoForm form(parent, TInfoSettings{}, locations);
  form.exec();
}

QIcon ApplicationIcon() {
  QIcon builtIn;
  // Each image is registered under its size, 48 giving ":/icons/48.png", so QIcon can choose the
  // best match for the size asked of it.
  for (int size : {16, 32, 48, 64, 128, 256})
    builtIn.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
  return QIcon::fromTheme(QStringLiteral(TALLYBOOK_APP_ID), builtIn);
}

// One label of the panel. Labels are made in table order, so a later one paints over an
// earlier one where they overlap.
struct TInfoForm::TLabelRow {
  // Address of the form's member that AddLabel sets. Until the row has been added that member is
  // null, so code that writes label texts has to run after the table.
  QLabel** Field;
  // Becomes the Qt object name, the key by which kDescriptions finds the label.
  const char* Name;
  int Left, Top;  // before AutoSize moves the panel's contents inside its border
  QString Text = {};
  std::optional<QFont> Font = {};  // none: the window's
  TInk Color = kInkText;
  // TLook flags joined with |, which is why the type is unsigned rather than the enum.
  unsigned Look = kPlain;
  std::function<void()> OnClick = {};  // none: a label that only shows
  QString Hint = {};                   // the tool tip
};

// The order of the steps matters: the labels must exist before they are described, coloured or
// filled, and FormCreate sizes the window only once its texts are in. The timer starts last, so no
// tick meets a half-built window.
TInfoForm::TInfoForm(QWidget* parent, const TInfoSettings& settings,
                     const TFileLocations* locations)
    : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("InfoForm"));
  // A dialog owned by the main window gets no task-bar entry of its own.
  SetFixedDialogFrame(*this);
  setAutoFillBackground(true);
  // Set before any label is made: labels without a font of their own inherit it, and the path
  // measuring below uses it through font().
  setFont(PixelFont(QStringLiteral("Arial"), 13));

  PnlBack = new QFrame(this);
  PnlBack->setObjectName(QStringLiteral("PnlBack"));
  PnlBack->setFrameShape(QFrame::NoFrame);
  PnlBack->setAutoFillBackground(true);
  // Only a starting place; AutoSize later puts the panel at the window's origin.
  PnlBack->move(8, 8);

  AppIcon = new QLabel(PnlBack);
  AppIcon->setObjectName(QStringLiteral("AppIcon"));
  // The size matches the 32 by 32 pixmap FormCreate asks for. AutoSize leaves it alone, so the
  // icon keeps its room even when there is no image.
  AppIcon->setGeometry(8, 8, 32, 32);

  const TInk navy = kInkNavy, maroon = kInkMaroon, teal = kInkTeal, green = kInkGreen;
  const TInk windowText = kInkText;
  // Deliberately empty: AddLabel then sets no font and the label keeps the window's.
  const std::optional<QFont> windowFont;
  const QFont heading = PixelFont(QStringLiteral("Arial"), 13, true);
  // The empty texts are filled by FormCreate and UpdateStatus.
  const TLabelRow rows[] = {
      {&LblFileDescription, "LblFileDescription", 56, 6, QString(), PixelFont("Tahoma", 12),
       windowText, kOpaque},
      {&LblExeName, "LblExeName", 56, 16, QString(), PixelFont("Arial", 27), windowText, kHand,
       [this] { LblExeNameClick(); }},
      {&LblExeVersion, "LblExeVersion", 56, 48},
      {&LblEnvironment, "LblEnvironment", 56, 64},
      {&LblThanks, "LblThanks", 56, 80},
      {&lblURL, "lblURL", 56, 112, settings_.HomePage, windowFont, navy, kLink,
       [this] { lblURLClick(); }},
      {&LblCreditedName, "LblCreditedName", 224, 112, settings_.CreditedName, windowFont, navy,
       kLink, [this] { CreditedNameClick(); }, settings_.CreditedSearch},
      {&lblMail, "lblMail", 56, 128, settings_.MailAddress, windowFont, navy, kLink,
       [this] { lblMailClick(); }},
      {&LblOpenFolderIn, "LblOpenFolderIn", 56, 152, tr("Open Folder This Program Installed"),
       windowFont, maroon, kLink,
       [this] { LblOpenStartupClick(ShellWorkingDirectory(ToStd(exePath_))); }},
      {&LblLaunchOnDesktop, "LblLaunchOnDesktop", 56, 168, tr("Create Shortcut on \"Desktop\""),
       windowFont, maroon, kLink, [this] { LblLaunchOnStartupClick(GetDesktopFolder()); }},
      {&LblSystemHeading, "LblSystemHeading", 8, 192, tr("System Information"), heading, teal,
       kOpaque},
      {&LblOsVersion, "LblOsVersion", 16, 208, QString(), windowFont, teal},
      {&LblPhys, "LblPhys", 16, 224, QString(), windowFont, teal},
      {&LblLaunchOnStartup, "LblLaunchOnStartup", 88, 224, tr("Create Shortcut into \"Startup\""),
       windowFont, maroon, kLink | kHidden,
       [this] { LblLaunchOnStartupClick(GetStartupFolder()); }},
      {&LblOpenStartup, "LblOpenStartup", 272, 224, tr("(Open)"), windowFont, maroon,
       kLink | kHidden, [this] { LblOpenStartupClick(GetStartupFolder()); }},
      {&LblPageFile, "LblPageFile", 16, 240, QString(), windowFont, teal},
      {&LblLaunchOnSendTo, "LblLaunchOnSendTo", 88, 240, tr("Create Shortcut into \"SendTo\""),
       windowFont, maroon, kLink | kHidden, [this] { LblLaunchOnStartupClick(GetSendToFolder()); }},
      {&LblOpenSendTo, "LblOpenSendTo", 272, 240, tr("(Open)"), windowFont, maroon, kLink | kHidden,
       [this] { LblOpenStartupClick(GetSendToFolder()); }},
      {&LblVirtual, "LblVirtual", 16, 256, QString(), windowFont, teal},
      {&LblProcessHeading, "LblProcessHeading", 8, 272, tr("Process Information"), heading, green,
       kOpaque},
      {&LblWorkingSetSize, "LblWorkingSetSize", 16, 288, QString(), windowFont, green, kOpaque},
      {&LblPageFaultCount, "LblPageFaultCount", 16, 304, QString(), windowFont, green, kOpaque},
      {&LblPagefileUsage, "LblPagefileUsage", 16, 320, QString(), windowFont, green, kOpaque},
      {&LblPagedPoolUsage, "LblPagedPoolUsage", 16, 336, QString(), windowFont, green, kOpaque},
      {&LblNonPagedPoolUsage, "LblNonPagedPoolUsage", 16, 352, QString(), windowFont, green,
       kOpaque},
      {&LblProcessTime, "LblProcessTime", 16, 368, QString(), windowFont, green, kOpaque},
  };
  // The table lives only as long as the constructor, so AddLabel copies each action into links_.
  // The actions read exePath_ and look up their folders when clicked, which is why they can be
  // built here while exePath_ is still empty.
  for (const TLabelRow& row : rows) AddLabel(row);
  // Without locations the three file labels stay null. DescribeLabels tolerates their absence;
  // other code that uses them would have to check first.
  if (locations) {
    const QString where = locations->Portable ? tr(" (portable copy)") : QString();
    const TLabelRow files[] = {
        {&LblWorksheetFile, "LblWorksheetFile", 16, 392,
         tr("Worksheet: ") + locations->TextFileName + where},
        {&LblDefFile, "LblDefFile", 16, 408, tr("Predefinitions: ") + locations->DefFileName},
        {&LblRecoveryFolder, "LblRecoveryFolder", 16, 424,
         tr("Recovery copies: ") + locations->RecoveryFolder},
    };
    // A deep folder would widen the window past the screen: a long path gives way in its
    // middle, and its label's tip holds the whole text.
    const QFontMetrics metrics(font());
    // The limit grows with the font DPI as the text does: 560 pixels at 96 dpi, 840 at 144.
    const int widest = qRound(kWidestPath * logicalDpiY() / 96.0);
    // Each row is taken by copy, because the table is const and a long path changes its text and
    // hint.
    for (TLabelRow row : files) {
      // Only the recovery line is left out when its folder is empty; the other two appear whatever
      // their file names hold.
      if (row.Field == &LblRecoveryFolder && locations->RecoveryFolder.isEmpty()) continue;
      if (metrics.horizontalAdvance(row.Text) > widest) {
        // The full text has to be saved before the next line replaces it with the shortened one.
        row.Hint = row.Text;
        row.Text = metrics.elidedText(row.Text, Qt::ElideMiddle, widest);
      }
      AddLabel(row);
    }
  }
  DescribeLabels();
  // Placed after the labels are made, since ApplyColours reaches them through inks_.
  FollowPalette(this, [this] { ApplyColours(); });
  // The window itself holds the focus at first, so Enter closes it; Tab goes to the links.
  setFocusPolicy(Qt::StrongFocus);
  setFocus();

  TimerFigures = new QTimer(this);
  TimerFigures->setObjectName(QStringLiteral("TimerFigures"));
  TimerFigures->setInterval(500);
  TimerFigures->setSingleShot(false);
  // Connected to RefreshFigures rather than UpdateStatus, because that is where an exception is
  // caught before it could pass into Qt's event loop.
  connect(TimerFigures, &QTimer::timeout, this, &TInfoForm::RefreshFigures);

  // Keyboard preview: every key reaches the window first, whichever widget has the focus.
  qApp->installEventFilter(this);

  FormCreate();
  // FormCreate has already shown a first set of figures, so the first tick, half a second later,
  // is the second update.
  TimerFigures->start();
}

TInfoForm::~TInfoForm() {
  // The application object outlives this window. Taking the filter off in the destructor's body
  // means no event is looked up in links_ once the members are being destroyed.
  qApp->removeEventFilter(this);
}

void TInfoForm::AddLabel(const TLabelRow& row) {
  // PnlBack owns the label as its Qt parent, so neither the form's member nor the maps ever delete
  // it.
  auto* label = new QLabel(row.Text, PnlBack);
  label->setObjectName(QString::fromLatin1(row.Name));
  // Paths and version texts come from outside the source; as plain text, a "<" in them is shown as
  // it is and never read as markup.
  label->setTextFormat(Qt::PlainText);
  // Places scale with the font DPI, so enlarged text does not overlap.
  const double scale = logicalDpiY() / 96.0;
  // For example, a label at 56, 112 goes to 84, 168 at 144 dpi.
  label->move(qRound(row.Left * scale), qRound(row.Top * scale));
  // Has to come before the underline step, which copies the label's current font and would
  // otherwise be overwritten.
  if (row.Font) label->setFont(*row.Font);
  // Every table label is entered here, so ApplyColours repaints them all. AppIcon is not, and
  // simply takes the window's palette.
  inks_.emplace(label, row.Color);
  if (row.Look & kUnderline) {
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
  }
  if (row.Look & kHand) label->setCursor(Qt::PointingHandCursor);
  if (row.Look & kOpaque) label->setAutoFillBackground(true);
  // Hiding it explicitly keeps the label from appearing with its parent and makes AutoSize leave
  // it out of the measurements.
  if (row.Look & kHidden) label->setVisible(false);
  // For the credited name the tip is also data: CreditedNameClick opens it as the address.
  if (!row.Hint.isEmpty()) label->setToolTip(row.Hint);
  if (row.OnClick) {
    links_.emplace(label, row.OnClick);
    // Labels take no focus by default. With Tab focus alone the keyboard can reach a link, while a
    // mouse click leaves the focus where it was.
    label->setFocusPolicy(Qt::TabFocus);
  }
  *row.Field = label;
}

void TInfoForm::DescribeLabels() {
  for (const auto& d : kDescriptions) {
    // findChild searches descendants only, so the window's own entry has to be matched by name.
    // The search goes through all levels and so finds the labels inside PnlBack.
    QWidget* widget = objectName() == QLatin1String(d.Name)
                          ? this
                          : findChild<QWidget*>(QString::fromLatin1(d.Name));
    // Happens for the three file labels when the window was opened without locations.
    if (widget == nullptr) continue;
    // An empty name is skipped so that the label's own text stays its name. The table's strings
    // are only marked for translation; tr looks them up here, in the context they were marked
    // with.
    if (*d.AccessibleName != '\0') widget->setAccessibleName(tr(d.AccessibleName));
    widget->setAccessibleDescription(tr(d.Description));
  }
}

void TInfoForm::ApplyColours() {
  const TThemeColors colors = ThemeColors(QApplication::palette());
  // Built from the application's palette rather than the window's own, so colours set by an
  // earlier call do not linger after a theme change.
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, colors.InfoPaper);
  palette.setColor(QPalette::WindowText, colors.InfoText);
  setPalette(palette);
  for (const auto& [label, ink] : inks_) {
    // A focused link shows in the selection colours, as the keyboard's place.
    const bool focused = label->hasFocus();
    // The ink is stored as an int because TInk is known only in this source file; the cast
    // restores it.
    PaintLabel(label, focused ? colors.SelectionText : InkColor(static_cast<TInk>(ink), colors),
               focused ? colors.Selection : colors.InfoPaper);
    // A link fills its background only while focused, so kOpaque on a row with an action would be
    // lost here. Labels without an action keep the setting AddLabel gave them.
    if (links_.count(label) != 0) label->setAutoFillBackground(focused);
  }
}

// Fills the texts that stay fixed while the window is open, and the first figures, then sizes and
// places the window. exePath_ comes first because the version data, the title and the link actions
// depend on it.
void TInfoForm::FormCreate() {
  exePath_ = FromStd(ExecutablePath());
  const std::string exe = ToStd(exePath_);
  const std::string version = GetVersionValue("FileVersion", exe);
  setWindowTitle(FromStd(FormCaption(exe, version, ToStd(objectName()))));
  LblFileDescription->setText(FromStd(GetVersionValue("FileDescription", exe)));
  LblExeName->setText(FileNameOf(exePath_));
  const QIcon icon = QApplication::windowIcon();
  if (!icon.isNull()) AppIcon->setPixmap(icon.pixmap(32, 32));
  // The panel is not visible yet, so this call sets the figures without resizing; the one AutoSize
  // below covers all texts together.
  UpdateStatus();
  LblOsVersion->setText(FromStd(WithoutFirstMicrosoft(GetOsName())));
  LblExeVersion->setText(QStringLiteral("Ver.") + FromStd(version));
  LblEnvironment->setText(FromStd(GetVersionValue("DeveropEnvironment", exe)));
  LblThanks->setText(FromStd(GetVersionValue("Thanks", exe)));
  AutoSize();
  // Centring needs the final width and height, so it follows AutoSize. Later resizes do not centre
  // the window again.
  const TPoint place = CenterOnWorkArea(width(), height());
  move(place.X, place.Y);
}

void TInfoForm::UpdateStatus() {
  // All three readings are taken before any label changes, so a reader that throws leaves the old
  // figures and the update count as they were.
  const TMemoryStatus memory = ReadMemoryStatus();
  const TProcessMemoryCounters counters = ReadProcessMemoryCounters();
  const TProcessTimes times = ReadProcessTimes();
  LblPhys->setText(
      Pair(tr("Free Physical Memory:%1; Total:%2"), memory.AvailPhys, memory.TotalPhys));
  LblPageFile->setText(
      Pair(tr("Free Paging File:%1; Total:%2"), memory.AvailPageFile, memory.TotalPageFile));
  LblVirtual->setText(
      Pair(tr("Free Virtual Memory:%1; Total:%2"), memory.AvailVirtual, memory.TotalVirtual));
  LblWorkingSetSize->setText(
      Pair(tr("Memory Usage:%1; Peak:%2"), counters.WorkingSetSize, counters.PeakWorkingSetSize));
  const QLocale locale;
  // This figure goes to FormatSize directly, with 0 where Size passes 2, so the cap at INT64_MAX
  // is repeated here.
  const auto faults = static_cast<std::int64_t>(
      std::min<std::uint64_t>(counters.PageFaultCount, static_cast<std::uint64_t>(INT64_MAX)));
  LblPageFaultCount->setText(
      tr("Page Fault:") +
      FromStd(FormatSize(0, faults, ToStd(locale.groupSeparator()), ToStd(locale.decimalPoint()))));
  LblPagefileUsage->setText(
      Pair(tr("Pagefile Usage:%1; Peak:%2"), counters.PagefileUsage, counters.PeakPagefileUsage));
  LblPagedPoolUsage->setText(Pair(tr("Paged Pool Usage:%1; Peak:%2"), counters.QuotaPagedPoolUsage,
                                  counters.QuotaPeakPagedPoolUsage));
  LblNonPagedPoolUsage->setText(Pair(tr("NonPaged Pool Usage:%1; Peak:%2"),
                                     counters.QuotaNonPagedPoolUsage,
                                     counters.QuotaPeakNonPagedPoolUsage));
  LblProcessTime->setText(tr("Kernel:%1; User:%2; Process:%3")
                              .arg(Duration(times.KernelSeconds), Duration(times.UserSeconds),
                                   Duration(times.RunningSeconds)));
  // Reached only when every figure label has been set, so StatusUpdates counts completed updates.
  ++statusUpdates_;
  // Figures change length while the window is open, so it is fitted again at each update. During
  // construction the panel is not visible and FormCreate does the sizing.
  if (PnlBack->isVisible()) AutoSize();
}

void TInfoForm::RefreshFigures() {
  // Stopped around the update, so ticks never pile up; an update that fails leaves it stopped.
  TimerFigures->stop();
  try {
    UpdateStatus();
  } catch (const std::exception& error) {
    ShowErrorReport(QString::fromUtf8(error.what()));
    return;
  }
  TimerFigures->start();
}

// The panel moves its visible contents to the inside of its border and takes their extent plus
// the border; the window puts the panel at its origin and takes the panel's size.
void TInfoForm::AutoSize() {
  // The extremes let the first child replace all four values. If left is still INT_MAX after the
  // loop, no child counted, and the function returns before the subtractions could overflow.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  const auto children = PnlBack->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) {
    // isHidden is true only for explicitly hidden children, not for those whose window has yet to
    // be shown. With isVisible instead, the call from FormCreate would find nothing to measure.
    if (child->isHidden()) continue;
    // Fits the label to its current text before it is measured. The icon is left out so that it
    // keeps its fixed size.
    if (auto* label = qobject_cast<QLabel*>(child); label && label != AppIcon) label->adjustSize();
    const QRect box = child->geometry();
    left = std::min(left, box.left());
    top = std::min(top, box.top());
    // left + width is used because QRect::right() is one pixel less: a box at 10 of width 32 ends
    // at 42, while right() gives 41.
    right = std::max(right, box.left() + box.width());
    bottom = std::max(bottom, box.top() + box.height());
  }
  if (left == INT_MAX) return;
  // At 96 dpi the first run finds left 8 and top 6 and shifts everything by 2 and 4. Later runs
  // find 10 and 10 and shift by 0, so repeated calls do not make the contents wander.
  const int dx = kPanelBorder - left, dy = kPanelBorder - top;
  for (QWidget* child : children) {
    // Hidden labels are not shifted with the rest; they keep the place AddLabel gave them.
    if (!child->isHidden()) child->move(child->pos() + QPoint(dx, dy));
  }
  // Contents 400 wide and 450 high give a panel of 420 by 470.
  PnlBack->setGeometry(0, 0, right - left + 2 * kPanelBorder, bottom - top + 2 * kPanelBorder);
  setFixedSize(PnlBack->size());
}

void TInfoForm::lblURLClick() {
  // The label's text is opened as it stands, so HomePage has to be a complete address, scheme
  // included.
  ShellOpen(ToStd(lblURL->text()));
}

void TInfoForm::CreditedNameClick() {
  // The label shows only a name, so the address is taken from its tool tip; changing the tip
  // changes what opens.
  ShellOpen(ToStd(LblCreditedName->toolTip()));
}

void TInfoForm::lblMailClick() {
  ShellOpen(ToStd(MailLink(lblMail->text(), FileNameOf(exePath_))));
}

void TInfoForm::LblExeNameClick() {
  ShowFileProperties(ToStd(exePath_));
}

void TInfoForm::LblLaunchOnStartupClick(const std::string& folder) {
  // The launcher is named after the program file without its last suffix: "a.b.exe" gives "a.b".
  CreateShortcut(ToStd(exePath_), folder, ToStd(QFileInfo(exePath_).completeBaseName()));
}

void TInfoForm::LblOpenStartupClick(const std::string& folder) {
  ShellOpen(folder);
}

// Installed on the application, this sees the events of every object in it, other windows
// included. Whatever does not concern this window must therefore return false; true stops the
// event from reaching its target.
bool TInfoForm::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
      links_.count(watched) != 0) {
    // Qt has already moved the focus when it sends these events, so hasFocus gives the new state.
    // Returning false lets the label handle the event as well.
    ApplyColours();
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    // Any key closes the window, Shift alone included, wherever the focus is inside it; only
    // Tab, which moves between the links, and Enter on a link, which follows it, do not.
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys for other windows, such as a dialog opened on top, must pass, or typing there would
    // close this one. isAncestorOf stays within one window, and a watched object that is no widget
    // gives a null cast.
    if (widget && (widget == this || isAncestorOf(widget))) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      // Only the bare key moves on. Shift+Tab reaches Qt as Key_Backtab, so it closes the window
      // like any other key.
      if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) return false;
      // The focused widget is looked up, not the watched one. With no focus the key is null, which
      // links_ never holds, so the result is end().
      const auto link = links_.find(QApplication::focusWidget());
      // The keypad's Enter carries KeypadModifier, which is masked out so that both Enter keys
      // follow a link. With Ctrl, Alt or Shift held, Enter closes the window.
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && link != links_.end() &&
          (key->modifiers() & ~Qt::KeypadModifier) == 0) {
        RunLink(link->second);
        return true;
      }
      close();
      // The key is used up here, so QDialog does not act on Escape or Enter a second time.
      return true;
    }
    return false;
  }
  if (event->type() != QEvent::MouseButtonRelease) return false;
  // The lookup is also the type check: links_ holds only labels made by AddLabel, which makes the
  // unchecked cast to QWidget below valid.
  const auto link = links_.find(watched);
  if (link == links_.end()) return false;
  const auto* label = static_cast<const QWidget*>(watched);
  const auto* mouse = static_cast<const QMouseEvent*>(event);
  // A press dragged off the label before release is no click.
  if (mouse->button() != Qt::LeftButton || !label->rect().contains(mouse->position().toPoint()))
    return false;
  // Mouse and keyboard both go through RunLink, so a failing action is reported the same way for
  // either.
  RunLink(link->second);
  return true;
}

// Runs inside eventFilter, so an exception let through would pass into Qt's event delivery, which
// does not support that. The action is a reference into links_, and its entry has to stay there
// until the call returns.
void TInfoForm::RunLink(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    // A launcher that cannot be written is reported; the window stays open.
    ShowErrorReport(QString::fromUtf8(error.what()));
  }
}

}  // namespace tallybook
