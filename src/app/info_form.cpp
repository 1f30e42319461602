// SPDX-License-Identifier: MIT
// The information window: a table of labels on a panel that sizes itself to them, and the
// click actions the table gives the link labels.
#include "app/info_form.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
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

#include "app/error_report.h"
#include "platform/form_caption.h"
#include "platform/os_description.h"
#include "platform/shell.h"
#include "platform/shortcut.h"
#include "platform/special_folders.h"
#include "platform/system_figures.h"
#include "platform/version_info.h"

namespace tallybook {
namespace {

// Builds a dialog of labels placed by pixel position, keeps its system figures current and runs
// the actions behind its links. The constructor makes the labels from tables, installs an
// application-wide event filter, lets FormCreate fill the texts and then starts a timer. Each tick
// goes through UpdateStatus, which refits the window with AutoSize once the panel is visible.
// AddLabel files a label's click action in FLinks, where eventFilter finds it when the mouse
// button is released; the same filter closes the window on a key press.
constexpr int kPanelBorder = 10;

std::string ToStd(const QString& text) {
  return text.toStdString();
}
QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

QString FileNameOf(const QString& path) {
  return QFileInfo(path).fileName();
}

// Sized in pixels rather than points, so the text keeps its proportion to the pixel positions in
// the label table whatever the screen's logical DPI.
QFont PixelFont(const QString& family, int pixels, bool bold = false) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

void SetColor(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

// An opaque label paints its own (white) background instead of the panel's.
void MakeOpaque(QLabel* label) {
  // Without this flag Qt leaves a child label's background unpainted, and the palette's Window
  // colour below would have no effect.
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, Qt::white);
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
  // FormatSize is given a signed number, so a count beyond INT64_MAX is capped instead of wrapping
  // to a negative one.
  const std::int64_t value =
      count > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(count);
  return FormatSize(2, value, ToStd(locale.groupSeparator()), ToStd(locale.decimalPoint()));
}

// The pattern needs both %1 and %2. They are replaced in one pass, so the first figure's text is
// not searched for place markers.
QString Pair(const char* pattern, std::uint64_t first, std::uint64_t second) {
  return QString::fromUtf8(pattern).arg(FromStd(Size(first)), FromStd(Size(second)));
}

QString Duration(std::int64_t seconds) {
  // Limited before the narrowing cast: -5 seconds becomes 0, and anything above INT32_MAX stays at
  // INT32_MAX.
  const auto clamped = static_cast<std::int32_t>(std::clamp<std::int64_t>(seconds, 0, INT32_MAX));
  return FromStd(FormatDuration(clamped));
}

}  // namespace

QString MailLink(const QString& address, const QString& exeFileName) {
  const QString subject = QStringLiteral("from [%1] user").arg(exeFileName);
  // Both texts go in through one arg call, because a second, chained call would take a sequence
  // such as %20 in the first text for a place marker. The encoded subject is plain ASCII, so
  // fromLatin1 loses nothing.
  return QStringLiteral("mailto:%1?subject=%2")
      .arg(address, QString::fromLatin1(QUrl::toPercentEncoding(subject)));
}

void ShowInfoWindow(QWidget* parent, const TFileLocations* locations) {
  // exec returns only after the window has closed, so the form can live on the stack and locations
  // need only outlast this call.
  TInfoForm form(parent, TInfoSettings{}, locations);
  form.exec();
}

QIcon ApplicationIcon() {
  QIcon builtIn;
  for (int size : {16, 32, 48, 64, 128, 256})
    builtIn.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
  return QIcon::fromTheme(QStringLiteral(TALLYBOOK_APP_ID), builtIn);
}

// One label of the panel. Labels are made in table order, so a later one paints over an
// earlier one where they overlap.
struct TInfoForm::TLabelRow {
  // Address of the form's member that AddLabel sets to the new label.
  QLabel** Field;
  const char* Name;
  int Left, Top;  // before AutoSize moves the panel's contents inside its border
  QString Text = {};
  std::optional<QFont> Font = {};  // none: the window's
  QColor Color = {};               // invalid: the window's text colour
  unsigned Look = kPlain;
  std::function<void()> OnClick = {};  // none: a label that only shows
  QString Hint = {};                   // the tool tip
};

// The order of the steps matters: FormCreate writes to the labels, so the table comes before it,
// and the timer starts last, when the first figures are in place.
TInfoForm::TInfoForm(QWidget* parent, const TInfoSettings& settings,
                     const TFileLocations* locations)
    : QDialog(parent), FSettings(settings) {
  setObjectName(QStringLiteral("InfoForm"));
  // A dialog owned by the main window gets no task-bar entry of its own.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  // Set for all colour groups at once, so labels without a colour of their own look the same when
  // the window is inactive.
  palette.setColor(QPalette::WindowText, palette.color(QPalette::Active, QPalette::Text));
  setPalette(palette);
  setAutoFillBackground(true);
  // Labels inherit this font unless their row names another. At 13 pixels it suits the table's
  // usual step of 16 from row to row.
  setFont(PixelFont(QStringLiteral("Arial"), 13));

  PnlBack = new QFrame(this);
  PnlBack->setObjectName(QStringLiteral("PnlBack"));
  PnlBack->setFrameShape(QFrame::NoFrame);
  PnlBack->setAutoFillBackground(true);
  // A provisional place; AutoSize moves the panel to the window's origin.
  PnlBack->move(8, 8);

  AppIcon = new QLabel(PnlBack);
  AppIcon->setObjectName(QStringLiteral("AppIcon"));
  AppIcon->setGeometry(8, 8, 32, 32);

  const QColor navy(0, 0, 128), maroon(128, 0, 0), teal(0, 128, 128), green(0, 128, 0);
  const QColor windowText;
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
      {&lblURL, "lblURL", 56, 112, FSettings.HomePage, windowFont, navy, kLink,
       [this] { lblURLClick(); }},
      {&Label1, "Label1", 224, 112, FSettings.CreditedName, windowFont, navy, kLink,
       [this] { Label1Click(); }, FSettings.CreditedSearch},
      {&lblMail, "lblMail", 56, 128, FSettings.MailAddress, windowFont, navy, kLink,
       [this] { lblMailClick(); }},
      {&LblOpenFolderIn, "LblOpenFolderIn", 56, 152, "Open Folder This Program Installed",
       windowFont, maroon, kLink,
       [this] { LblOpenStartupClick(ShellWorkingDirectory(ToStd(FExePath))); }},
      {&LblLaunchOnDesktop, "LblLaunchOnDesktop", 56, 168, "Create Shortcut on \"Desktop\"",
       windowFont, maroon, kLink, [this] { LblLaunchOnStartupClick(GetDesktopFolder()); }},
      {&Label2, "Label2", 8, 192, "System Information", heading, teal, kOpaque},
      {&LblOsVersion, "LblOsVersion", 16, 208, QString(), windowFont, teal},
      {&LblPhys, "LblPhys", 16, 224, QString(), windowFont, teal},
      {&LblLaunchOnStartup, "LblLaunchOnStartup", 88, 224, "Create Shortcut into \"Startup\"",
       windowFont, maroon, kLink | kHidden,
       [this] { LblLaunchOnStartupClick(GetStartupFolder()); }},
      {&LblOpenStartup, "LblOpenStartup", 272, 224, "(Open)", windowFont, maroon, kLink | kHidden,
       [this] { LblOpenStartupClick(GetStartupFolder()); }},
      {&LblPageFile, "LblPageFile", 16, 240, QString(), windowFont, teal},
      {&LblLaunchOnSendTo, "LblLaunchOnSendTo", 88, 240, "Create Shortcut into \"SendTo\"",
       windowFont, maroon, kLink | kHidden, [this] { LblLaunchOnStartupClick(GetSendToFolder()); }},
      {&LblOpenSendTo, "LblOpenSendTo", 272, 240, "(Open)", windowFont, maroon, kLink | kHidden,
       [this] { LblOpenStartupClick(GetSendToFolder()); }},
      {&LblVirtual, "LblVirtual", 16, 256, QString(), windowFont, teal},
      {&Label3, "Label3", 8, 272, "Process Information", heading, green, kOpaque},
      {&LblWorkingSetSize, "LblWorkingSetSize", 16, 288, QString(), windowFont, green, kOpaque},
      {&LblPageFaultCount, "LblPageFaultCount", 16, 304, QString(), windowFont, green, kOpaque},
      {&LblPagefileUsage, "LblPagefileUsage", 16, 320, QString(), windowFont, green, kOpaque},
      {&LblPagedPoolUsage, "LblPagedPoolUsage", 16, 336, QString(), windowFont, green, kOpaque},
      {&LblNonPagedPoolUsage, "LblNonPagedPoolUsage", 16, 352, QString(), windowFont, green,
       kOpaque},
      {&LblProcessTime, "LblProcessTime", 16, 368, QString(), windowFont, green, kOpaque},
  };
  // The table dies with the constructor, but AddLabel copies each action into FLinks. The actions
  // read members such as FExePath when clicked, so it does not matter that FormCreate sets the
  // path later.
  for (const TLabelRow& row : rows) AddLabel(row);
  if (locations) {
    const QString where = locations->Portable ? QStringLiteral(" (portable copy)") : QString();
    const TLabelRow files[] = {
        {&LblWorksheetFile, "LblWorksheetFile", 16, 392,
         "Worksheet: " + locations->TextFileName + where},
        {&LblDefFile, "LblDefFile", 16, 408, "Predefinitions: " + locations->DefFileName},
        {&LblRecoveryFolder, "LblRecoveryFolder", 16, 424,
         "Recovery copies: " + locations->RecoveryFolder},
    };
    // Without a recovery folder its row is left out, and AutoSize then ends the window below the
    // row before it.
    for (const TLabelRow& row : files) {
      if (row.Field != &LblRecoveryFolder || !locations->RecoveryFolder.isEmpty()) AddLabel(row);
    }
  }

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(500);
  Timer1->setSingleShot(false);
  connect(Timer1, &QTimer::timeout, this, &TInfoForm::Timer1Timer);

  // Keyboard preview: every key reaches the window first, whichever widget has the focus.
  qApp->installEventFilter(this);

  FormCreate();
  Timer1->start();
}

TInfoForm::~TInfoForm() {
  // Taken out before the members are destroyed, so no event reaches eventFilter while the form is
  // being torn down.
  qApp->removeEventFilter(this);
}

void TInfoForm::AddLabel(const TLabelRow& row) {
  auto* label = new QLabel(row.Text, PnlBack);
  label->setObjectName(QString::fromLatin1(row.Name));
  // File names and addresses are shown literally; by default a label would render text that looks
  // like HTML as rich text.
  label->setTextFormat(Qt::PlainText);
  label->move(row.Left, row.Top);
  if (row.Font) label->setFont(*row.Font);
  if (row.Color.isValid()) SetColor(label, row.Color);
  // Comes after the row's font is set, because the underline is added to whatever font the label
  // has by then.
  if (row.Look & kUnderline) {
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
  }
  if (row.Look & kHand) label->setCursor(Qt::PointingHandCursor);
  if (row.Look & kOpaque) MakeOpaque(label);
  if (row.Look & kHidden) label->setVisible(false);
  if (!row.Hint.isEmpty()) label->setToolTip(row.Hint);
  // Labels without an action stay out of the map, so eventFilter lets their mouse events pass.
  if (row.OnClick) FLinks.emplace(label, row.OnClick);
  *row.Field = label;
}

void TInfoForm::FormCreate() {
  // Read first: the version lookups and caption below need it, and so do the click actions later.
  FExePath = FromStd(ExecutablePath());
  const std::string exe = ToStd(FExePath);
  const std::string version = GetVersionValue("FileVersion", exe);
  setWindowTitle(FromStd(FormCaption(exe, version, ToStd(objectName()))));
  LblFileDescription->setText(FromStd(GetVersionValue("FileDescription", exe)));
  LblExeName->setText(FileNameOf(FExePath));
  const QIcon icon = QApplication::windowIcon();
  if (!icon.isNull()) AppIcon->setPixmap(icon.pixmap(32, 32));
  // The panel is not visible yet, so this call skips its own AutoSize; the one below fits the
  // window once, after the remaining texts are set.
  UpdateStatus();
  LblOsVersion->setText(FromStd(WithoutFirstMicrosoft(GetOsName())));
  LblExeVersion->setText(QStringLiteral("Ver.") + FromStd(version));
  LblEnvironment->setText(FromStd(GetVersionValue("DeveropEnvironment", exe)));
  LblThanks->setText(FromStd(GetVersionValue("Thanks", exe)));
  AutoSize();
  // Needs the final width and height, which the window has only after AutoSize.
  const TPoint place = CenterOnWorkArea(width(), height());
  move(place.X, place.Y);
}

void TInfoForm::UpdateStatus() {
  // All three readings are taken before any label changes, so one that throws leaves the previous
  // figures complete.
  const TMemoryStatus memory = ReadMemoryStatus();
  const TProcessMemoryCounters counters = ReadProcessMemoryCounters();
  const TProcessTimes times = ReadProcessTimes();
  LblPhys->setText(Pair("Free Physical Memory:%1; Total:%2", memory.AvailPhys, memory.TotalPhys));
  LblPageFile->setText(
      Pair("Free Paging File:%1; Total:%2", memory.AvailPageFile, memory.TotalPageFile));
  LblVirtual->setText(
      Pair("Free Virtual Memory:%1; Total:%2", memory.AvailVirtual, memory.TotalVirtual));
  LblWorkingSetSize->setText(
      Pair("Memory Usage:%1; Peak:%2", counters.WorkingSetSize, counters.PeakWorkingSetSize));
  const QLocale locale;
  const auto faults = static_cast<std::int64_t>(
      std::min<std::uint64_t>(counters.PageFaultCount, static_cast<std::uint64_t>(INT64_MAX)));
  LblPageFaultCount->setText(
      QStringLiteral("Page Fault:") +
      FromStd(FormatSize(0, faults, ToStd(locale.groupSeparator()), ToStd(locale.decimalPoint()))));
  LblPagefileUsage->setText(
      Pair("Pagefile Usage:%1; Peak:%2", counters.PagefileUsage, counters.PeakPagefileUsage));
  LblPagedPoolUsage->setText(Pair("Paged Pool Usage:%1; Peak:%2", counters.QuotaPagedPoolUsage,
                                  counters.QuotaPeakPagedPoolUsage));
  LblNonPagedPoolUsage->setText(Pair("NonPaged Pool Usage:%1; Peak:%2",
                                     counters.QuotaNonPagedPoolUsage,
                                     counters.QuotaPeakNonPagedPoolUsage));
  LblProcessTime->setText(QStringLiteral("Kernel:%1; User:%2; Process:%3")
                              .arg(Duration(times.KernelSeconds), Duration(times.UserSeconds),
                                   Duration(times.RunningSeconds)));
  // Counts completed updates only; the one made by FormCreate is the first.
  ++FStatusUpdates;
  if (PnlBack->isVisible()) AutoSize();
}

void TInfoForm::Timer1Timer() {
  // Stopped around the update, so ticks never pile up; an update that fails leaves it stopped.
  Timer1->stop();
  // Qt does not support exceptions passing through its event loop, so they have to end in this
  // slot.
  try {
    UpdateStatus();
  } catch (const std::exception& error) {
    ShowErrorReport(QString::fromUtf8(error.what()));
    return;
  }
  Timer1->start();
}

// The panel moves its visible contents to the inside of its border and takes their extent plus
// the border; the window puts the panel at its origin and takes the panel's size.
void TInfoForm::AutoSize() {
  // Opposite extremes, so the first visible child replaces all four.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  const auto children = PnlBack->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) {
    // Tests isHidden, not isVisible: before the window is first shown no child is visible, but
    // only those hidden explicitly are to be left out.
    if (child->isHidden()) continue;
    // The icon label is excluded so that it keeps its 32 by 32 box, even with no pixmap in it.
    if (auto* label = qobject_cast<QLabel*>(child); label && label != AppIcon) label->adjustSize();
    const QRect box = child->geometry();
    left = std::min(left, box.left());
    top = std::min(top, box.top());
    // Left plus width is the edge just past the box: 8 and 32 give 40, where QRect::right() would
    // give 39.
    right = std::max(right, box.left() + box.width());
    bottom = std::max(bottom, box.top() + box.height());
  }
  // No visible child was found, so the present size stays.
  if (left == INT_MAX) return;
  // On the first call the leftmost child is at 8 and the topmost at 6, so everything moves by 2
  // and 4. Later calls find both at 10 and move nothing, so repeated updates do not make the
  // contents drift.
  const int dx = kPanelBorder - left, dy = kPanelBorder - top;
  for (QWidget* child : children) {
    if (!child->isHidden()) child->move(child->pos() + QPoint(dx, dy));
  }
  // The extent plus a border on both sides: contents from 8 to 348 are 340 wide and make a panel
  // of 360.
  PnlBack->setGeometry(0, 0, right - left + 2 * kPanelBorder, bottom - top + 2 * kPanelBorder);
  // A fixed size keeps the user from resizing the window while it still follows its texts at each
  // update.
  setFixedSize(PnlBack->size());
}

void TInfoForm::lblURLClick() {
  ShellOpen(ToStd(lblURL->text()));
}

// The label shows a name, so the address comes from its tool tip; changing the tip changes what
// opens.
void TInfoForm::Label1Click() {
  ShellOpen(ToStd(Label1->toolTip()));
}

void TInfoForm::lblMailClick() {
  ShellOpen(ToStd(MailLink(lblMail->text(), FileNameOf(FExePath))));
}

void TInfoForm::LblExeNameClick() {
  ShowFileProperties(ToStd(FExePath));
}

// Serves the desktop, Startup and SendTo rows, each passing its own folder. The shortcut is named
// after the program without its last suffix, so "tally.book.exe" gives "tally.book". An exception
// from here is reported by eventFilter.
void TInfoForm::LblLaunchOnStartupClick(const std::string& folder) {
  CreateShortcut(ToStd(FExePath), folder, ToStd(QFileInfo(FExePath).completeBaseName()));
}

void TInfoForm::LblOpenStartupClick(const std::string& folder) {
  ShellOpen(folder);
}

// Installed on the application, so it sees the events of every object, not just the form's.
// Returning false passes an event on, true consumes it.
bool TInfoForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Any key closes the window, Shift alone included, wherever the focus is inside it.
    auto* widget = qobject_cast<QWidget*>(watched);
    // A key is first delivered to the native window object, which is no widget, so it passes and
    // is caught on its way to the focused widget. isAncestorOf stops at window borders, so a
    // message box opened over the form keeps its keys.
    if (widget && (widget == this || isAncestorOf(widget))) {
      close();
      // Consumed, so the dialog's own handling of Escape or Enter does not act on the same key.
      return true;
    }
    return false;
  }
  if (event->type() != QEvent::MouseButtonRelease) return false;
  const auto link = FLinks.find(watched);
  if (link == FLinks.end()) return false;
  // AddLabel puts nothing but labels into FLinks, so the cast needs no check; the type test above
  // does the same for the mouse event.
  const auto* label = static_cast<const QWidget*>(watched);
  const auto* mouse = static_cast<const QMouseEvent*>(event);
  // A press dragged off the label before release is no click.
  if (mouse->button() != Qt::LeftButton || !label->rect().contains(mouse->position().toPoint()))
    return false;
  try {
    link->second();
  } catch (const std::exception& error) {
    // A launcher that cannot be written is reported; the window stays open.
    ShowErrorReport(QString::fromUtf8(error.what()));
  }
  // The release counts as handled even when the action failed.
  return true;
}

}  // namespace tallybook
