// SPDX-License-Identifier: MIT
// The information window: components at their design places, sized to their contents.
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

// Pixels that AutoSize leaves free between the panel's edges and its visible contents.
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

// Sizes are in pixels, not points, so text keeps step with the fixed pixel positions the
// constructor uses, whatever the screen's resolution setting.
QFont PixelFont(const QString& family, int pixels, bool bold = false) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// WindowText is the role a label draws its text with. The palette is copied, changed and set back,
// so its other colours stay.
void SetColor(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

// Gives the look of a link only; clicks are recognised in eventFilter by comparing label pointers.
// The underline is added to the font the label has now, so a later setFont would lose it.
void MakeLink(QLabel* label, const QColor& color) {
  SetColor(label, color);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  label->setCursor(Qt::PointingHandCursor);
}

// An opaque label paints its own (white) background instead of the panel's.
void MakeOpaque(QLabel* label) {
  // Without this flag the label leaves its background unpainted and the Window colour set below
  // would not show.
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, Qt::white);
  label->setPalette(palette);
}

// Adapter through which SetFormCaption can title a Qt window. It does not own the form, which must
// outlive it; FormCreate keeps it on the stack for one call.
class TInfoCaption : public IForm {
 public:
  explicit TInfoCaption(QWidget* form) : form_(form) {}
  std::string ComponentName() const override { return ToStd(form_->objectName()); }
  void SetCaption(const std::string& caption) override { form_->setWindowTitle(FromStd(caption)); }

 private:
  QWidget* form_;
};

// Figures in the user's locale: digits grouped by its thousands separator.
std::string Size(std::uint64_t count) {
  const QLocale locale;
  // The formatter is given a signed count, so larger values are held at INT64_MAX; a plain cast
  // could turn them negative.
  const std::int64_t value =
      count > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(count);
  return FormatSize(2, value, ToStd(locale.groupSeparator()), ToStd(locale.decimalPoint()));
}

QString Pair(const char* pattern, std::uint64_t first, std::uint64_t second) {
  // The two-argument arg fills %1 and %2 in one pass, so inserted text is not searched for
  // placeholders again.
  return QString::fromUtf8(pattern).arg(FromStd(Size(first)), FromStd(Size(second)));
}

QString Duration(std::int64_t seconds) {
  // Limits the count to what fits 32 bits: -5 becomes 0, and a longer time stops at INT32_MAX
  // instead of wrapping round.
  const auto clamped = static_cast<std::int32_t>(std::clamp<std::int64_t>(seconds, 0, INT32_MAX));
  return FromStd(FormatDuration(clamped));
}

}  // namespace

QString MailLink(const QString& address, const QString& exeFileName) {
  const QString subject = QStringLiteral("from [%1] user").arg(exeFileName);
  // For "tallybook" the subject becomes "from%20%5Btallybook%5D%20user". Both arguments go in
  // together, so the percent signs of the encoded text are not taken for placeholders.
  return QStringLiteral("mailto:%1?subject=%2")
      .arg(address, QString::fromLatin1(QUrl::toPercentEncoding(subject)));
}

void ShowInfoWindow(QWidget* parent, const TFileLocations* locations) {
  // The form lives on the stack and exec blocks until it closes. A null locations is allowed and
  // leaves out the two file labels.
  TInfoForm form(parent, TInfoSettings{}, locations);
  form.exec();
}

QIcon ApplicationIcon() {
  QIcon builtIn;
  for (int size : {16, 32, 48, 64, 128, 256})
    builtIn.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
  // An icon of the desktop theme wins; the built-in sizes serve as the fallback.
  return QIcon::fromTheme(QStringLiteral(TALLYBOOK_APP_ID), builtIn);
}

TInfoForm::TInfoForm(QWidget* parent, const TInfoSettings& settings,
                     const TFileLocations* locations)
    : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("InfoForm"));
  // A dialog owned by the main window gets no task-bar entry of its own.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, palette.color(QPalette::Active, QPalette::Text));
  setPalette(palette);
  setAutoFillBackground(true);
  setFont(PixelFont(QStringLiteral("Arial"), 13));

  PnlBack = new QFrame(this);
  PnlBack->setObjectName(QStringLiteral("PnlBack"));
  PnlBack->setFrameShape(QFrame::NoFrame);
  PnlBack->setAutoFillBackground(true);
  // A starting place only: AutoSize later puts the panel at the window's origin.
  PnlBack->move(8, 8);

  AppIcon = new QLabel(PnlBack);
  AppIcon->setObjectName(QStringLiteral("AppIcon"));
  // The icon's size is fixed here, and AutoSize leaves it out when fitting labels to their
  // contents.
  AppIcon->setGeometry(8, 8, 32, 32);

  LblFileDescription = AddLabel("LblFileDescription", 56, 6);
  LblFileDescription->setFont(PixelFont(QStringLiteral("Tahoma"), 12));
  MakeOpaque(LblFileDescription);
  LblExeName = AddLabel("LblExeName", 56, 16);
  LblExeName->setFont(PixelFont(QStringLiteral("Arial"), 27));
  LblExeName->setCursor(Qt::PointingHandCursor);
  LblExeVersion = AddLabel("LblExeVersion", 56, 48);
  LblEnvironment = AddLabel("LblEnvironment", 56, 64);
  LblThanks = AddLabel("LblThanks", 56, 80);

  const QColor navy(0, 0, 128), maroon(128, 0, 0), teal(0, 128, 128), green(0, 128, 0);
  lblURL = AddLabel("lblURL", 56, 112, settings_.HomePage);
  Label1 = AddLabel("Label1", 224, 112, settings_.CreditedName);
  // The tool tip is also the link's target: Label1Click opens this text, not the visible name, so
  // changing the tip changes where a click leads.
  Label1->setToolTip(settings_.CreditedSearch);
  lblMail = AddLabel("lblMail", 56, 128, settings_.MailAddress);
  for (QLabel* link : {lblURL, Label1, lblMail}) {
    // Applied after the labels are made, since it builds on the font they already have.
    MakeLink(link, navy);
    link->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  LblOpenFolderIn = AddLabel("LblOpenFolderIn", 56, 152, "Open Folder This Program Installed");
  LblLaunchOnDesktop = AddLabel("LblLaunchOnDesktop", 56, 168, "Create Shortcut on \"Desktop\"");

  Label2 = AddLabel("Label2", 8, 192, "System Information");
  Label2->setFont(PixelFont(QStringLiteral("Arial"), 13, true));
  SetColor(Label2, teal);
  MakeOpaque(Label2);
  LblOsVersion = AddLabel("LblOsVersion", 16, 208);
  LblPhys = AddLabel("LblPhys", 16, 224);
  LblLaunchOnStartup = AddLabel("LblLaunchOnStartup", 88, 224, "Create Shortcut into \"Startup\"");
  LblOpenStartup = AddLabel("LblOpenStartup", 272, 224, "(Open)");
  LblPageFile = AddLabel("LblPageFile", 16, 240);
  LblLaunchOnSendTo = AddLabel("LblLaunchOnSendTo", 88, 240, "Create Shortcut into \"SendTo\"");
  LblOpenSendTo = AddLabel("LblOpenSendTo", 272, 240, "(Open)");
  LblVirtual = AddLabel("LblVirtual", 16, 256);
  for (QLabel* label : {LblOsVersion, LblPhys, LblPageFile, LblVirtual}) SetColor(label, teal);
  for (QLabel* link : {LblOpenFolderIn, LblLaunchOnDesktop, LblLaunchOnStartup, LblOpenStartup,
                       LblLaunchOnSendTo, LblOpenSendTo})
    MakeLink(link, maroon);
  // Shortcuts into the startup and send-to folders stay out of sight; their actions are wired.
  for (QLabel* hidden : {LblLaunchOnStartup, LblOpenStartup, LblLaunchOnSendTo, LblOpenSendTo})
    hidden->setVisible(false);

  Label3 = AddLabel("Label3", 8, 272, "Process Information");
  Label3->setFont(PixelFont(QStringLiteral("Arial"), 13, true));
  LblWorkingSetSize = AddLabel("LblWorkingSetSize", 16, 288);
  LblPageFaultCount = AddLabel("LblPageFaultCount", 16, 304);
  LblPagefileUsage = AddLabel("LblPagefileUsage", 16, 320);
  LblPagedPoolUsage = AddLabel("LblPagedPoolUsage", 16, 336);
  LblNonPagedPoolUsage = AddLabel("LblNonPagedPoolUsage", 16, 352);
  LblProcessTime = AddLabel("LblProcessTime", 16, 368);
  for (QLabel* label : {Label3, LblWorkingSetSize, LblPageFaultCount, LblPagefileUsage,
                        LblPagedPoolUsage, LblNonPagedPoolUsage, LblProcessTime}) {
    SetColor(label, green);
    MakeOpaque(label);
  }

  // Made ahead of FormCreate, so the first measuring of the window includes these two lines.
  if (locations) {
    LblWorksheetFile = AddLabel("LblWorksheetFile", 16, 392,
                                QStringLiteral("Worksheet: ") + locations->TextFileName);
    LblDefFile = AddLabel("LblDefFile", 16, 408,
                          QStringLiteral("Predefinitions: ") + locations->DefFileName);
  }

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Half a second between the end of one update and the next, since Timer1Timer restarts the timer
  // when it is done.
  Timer1->setInterval(500);
  Timer1->setSingleShot(false);
  connect(Timer1, &QTimer::timeout, this, &TInfoForm::Timer1Timer);

  // Keyboard preview: every key reaches the window first, whichever widget has the focus.
  qApp->installEventFilter(this);

  // Runs once the labels exist, since it fills and measures them. The timer starts after it, so
  // updates by tick begin with a complete window.
  FormCreate();
  Timer1->start();
}

TInfoForm::~TInfoForm() {
  // The filter sits on the application, which outlives this window. It is taken off while the
  // labels that eventFilter compares against still exist.
  qApp->removeEventFilter(this);
}

// The label belongs to PnlBack, which must already exist and which deletes it. AutoSize and
// eventFilter both rely on that parent: a label placed elsewhere would be neither measured nor
// clickable.
QLabel* TInfoForm::AddLabel(const char* name, int left, int top, const QString& text) {
  auto* label = new QLabel(text, PnlBack);
  label->setObjectName(QString::fromLatin1(name));
  // Keeps a "<" in a path or a setting from being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->move(left, top);
  return label;
}

void TInfoForm::FormCreate() {
  TInfoCaption caption(this);
  SetFormCaption(caption);
  // Kept for the click handlers, which need the path for the properties window, the shortcuts and
  // the mail subject.
  exePath_ = FromStd(ExecutablePath());
  const std::string exe = ToStd(exePath_);
  LblFileDescription->setText(FromStd(GetVersionValue("FileDescription", exe)));
  LblExeName->setText(FileNameOf(exePath_));
  const QIcon icon = QApplication::windowIcon();
  // Without a window icon the label stays blank, but its 32 by 32 space is still counted in the
  // layout.
  if (!icon.isNull()) AppIcon->setPixmap(icon.pixmap(32, 32));
  UpdateStatus();
  LblOsVersion->setText(FromStd(WithoutFirstMicrosoft(GetOsName())));
  LblExeVersion->setText(QStringLiteral("Ver.") + FromStd(GetVersionValue("FileVersion", exe)));
  LblEnvironment->setText(FromStd(GetVersionValue("DeveropEnvironment", exe)));
  LblThanks->setText(FromStd(GetVersionValue("Thanks", exe)));
  // Has to follow the texts, whose widths decide the window's size, and precede the centring,
  // which needs that size.
  AutoSize();
  const TPoint place = CenterOnWorkArea(width(), height());
  move(place.X, place.Y);
}

// The three readings are taken before a label is touched, so a reading that throws leaves the
// earlier figures on show. FormCreate calls this once, then Timer1Timer on each tick.
void TInfoForm::UpdateStatus() {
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
  // Held at INT64_MAX before the signed cast, as in Size.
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
  // Counts completed updates; one that throws does not get this far.
  ++statusUpdates_;
  // Figures can grow wider, so a visible window is fitted again. During construction the panel is
  // not yet visible and FormCreate does the fitting itself.
  if (PnlBack->isVisible()) AutoSize();
}

void TInfoForm::Timer1Timer() {
  // Stopped around the update, so ticks never pile up; an update that fails leaves it stopped.
  Timer1->stop();
  // Exceptions are caught here because Qt does not support throwing from a slot through its event
  // loop.
  try {
    UpdateStatus();
  } catch (const std::exception& error) {
    ShowErrorReport(QString::fromUtf8(error.what()));
    // Skips the restart below, so a lasting failure is reported once and not twice a second.
    return;
  }
  Timer1->start();
}

// The panel moves its visible contents to the inside of its border and takes their extent plus
// the border; the window puts the panel at its origin and takes the panel's size.
void TInfoForm::AutoSize() {
  // Extreme starting values let the first visible child set the four edges. If left is still
  // INT_MAX after the loop, nothing is visible and the sizes stay as they were.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  const auto children = PnlBack->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) {
    // isHidden is true just for children hidden on purpose. isVisible would not do: before the
    // window is first shown it is false for all of them, and the call from FormCreate would
    // measure nothing.
    if (child->isHidden()) continue;
    // Labels take the size of their current text before the geometry is read; the icon keeps its
    // fixed size.
    if (auto* label = qobject_cast<QLabel*>(child); label && label != AppIcon) label->adjustSize();
    const QRect box = child->geometry();
    left = std::min(left, box.left());
    top = std::min(top, box.top());
    // Edges are one past the last pixel: left 16 and width 100 give 116, where QRect::right()
    // would give 115 and make the window a pixel short.
    right = std::max(right, box.left() + box.width());
    bottom = std::max(bottom, box.top() + box.height());
  }
  if (left == INT_MAX) return;
  // With the design places, the leftmost child is at 8 and the topmost at 6, so the first call
  // shifts by 2 and 4. Later calls find both at 10 and shift by 0, so repeated updates do not make
  // the contents drift.
  const int dx = kPanelBorder - left, dy = kPanelBorder - top;
  for (QWidget* child : children) {
    if (!child->isHidden()) child->move(child->pos() + QPoint(dx, dy));
  }
  PnlBack->setGeometry(0, 0, right - left + 2 * kPanelBorder, bottom - top + 2 * kPanelBorder);
  // Fixes the size against resizing by the user, while a later call can still set a new one.
  setFixedSize(PnlBack->size());
}

void TInfoForm::lblURLClick() {
  // The visible text is the target, so the label must show a complete address.
  ShellOpen(ToStd(lblURL->text()));
}

void TInfoForm::Label1Click() {
  ShellOpen(ToStd(Label1->toolTip()));
}

void TInfoForm::lblMailClick() {
  ShellOpen(ToStd(MailLink(lblMail->text(), FileNameOf(exePath_))));
}

void TInfoForm::LblExeNameClick() {
  ShowFileProperties(ToStd(exePath_));
}

// One handler for three labels; the sender decides the folder. An exception from here is caught in
// eventFilter.
void TInfoForm::LblLaunchOnStartupClick(QLabel* sender) {
  std::string folder;
  if (sender == LblLaunchOnStartup) {
    folder = GetStartupFolder();
  } else if (sender == LblLaunchOnDesktop) {
    folder = GetDesktopFolder();
  } else if (sender == LblLaunchOnSendTo) {
    folder = GetSendToFolder();
  } else {
    // An unknown sender creates nothing, so an empty folder name does not reach CreateShortcut.
    return;
  }
  // completeBaseName cuts at the last dot, so "tallybook.1.bin" names the shortcut "tallybook.1".
  CreateShortcut(ToStd(exePath_), folder, ToStd(QFileInfo(exePath_).completeBaseName()));
}

// Shared by the two "(Open)" labels and the installation folder link; a different sender does
// nothing.
void TInfoForm::LblOpenStartupClick(QLabel* sender) {
  if (sender == LblOpenStartup) {
    ShellOpen(GetStartupFolder());
  } else if (sender == LblOpenFolderIn) {
    ShellOpen(ShellWorkingDirectory(ToStd(exePath_)));
  } else if (sender == LblOpenSendTo) {
    ShellOpen(GetSendToFolder());
  }
}

// Installed on the application, so it sees events for objects of other windows too and must let
// those pass. True ends the delivery of an event, false lets it go on.
bool TInfoForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Any key closes the window, Shift alone included, wherever the focus is inside it.
    auto* widget = qobject_cast<QWidget*>(watched);
    // isAncestorOf looks within one window, so keys meant for a message box or for the main window
    // are left alone. Targets that are not widgets give null and pass as well.
    if (widget && (widget == this || isAncestorOf(widget))) {
      close();
      return true;
    }
    return false;
  }
  // Clicks are taken on release; once past this test the event is known to be a mouse event, which
  // the cast below depends on.
  if (event->type() != QEvent::MouseButtonRelease) return false;
  auto* label = qobject_cast<QLabel*>(watched);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  // A press dragged off the label before release is no click.
  if (!label || label->parentWidget() != PnlBack || mouse->button() != Qt::LeftButton ||
      !label->rect().contains(mouse->position().toPoint()))
    return false;
  // Handlers may throw, and an exception must not travel through Qt's event delivery.
  try {
    if (label == lblURL) {
      lblURLClick();
    } else if (label == Label1) {
      Label1Click();
    } else if (label == lblMail) {
      lblMailClick();
    } else if (label == LblExeName) {
      LblExeNameClick();
    } else if (label == LblLaunchOnStartup || label == LblLaunchOnDesktop ||
               label == LblLaunchOnSendTo) {
      LblLaunchOnStartupClick(label);
    } else if (label == LblOpenStartup || label == LblOpenFolderIn || label == LblOpenSendTo) {
      LblOpenStartupClick(label);
    } else {
      // Labels without an action, such as the headings and figures, let the release go on to its
      // normal handling.
      return false;
    }
  } catch (const std::exception& error) {
    // A launcher that cannot be written is reported; the window stays open.
    ShowErrorReport(QString::fromUtf8(error.what()));
  }
  // The click counts as handled even when its action failed and was reported.
  return true;
}

}  // namespace tallybook
