// SPDX-License-Identifier: MIT
// TInfoForm: the about box with the version data, the system description, links and the live
// memory and process figures.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <functional>
#include <string>
#include <unordered_map>

#include "app/session/file_locations.h"

class QFrame;
class QLabel;
class QTimer;

namespace tallybook {

// The window's links. The project has no public home yet; these are the one place to change.
struct TInfoSettings {
  QString HomePage = QStringLiteral("https://tallybook.github.io/");
  QString MailAddress = QStringLiteral("tallybook@users.noreply.github.com");
  // The person credited beside the home page: the author of the PCRE library that matches
  // every token of a worksheet.
  QString CreditedName = QStringLiteral("(Philip Hazel)");
  QString CreditedSearch = QStringLiteral("https://duckduckgo.com/?q=Philip+Hazel+PCRE");
};

// Shows the information window modally over parent; it is destroyed when it closes. With
// locations, the window also says where the worksheet and predefinitions live.
void ShowInfoWindow(QWidget* parent, const TFileLocations* locations = nullptr);

// The application's icon: the installed theme's, else the images built into the program.
QIcon ApplicationIcon();

// "mailto:<address>?subject=from%20%5B<exe name>%5D%20user": the subject percent-encoded.
QString MailLink(const QString& address, const QString& exeFileName);

class TInfoForm : public QDialog {
  Q_OBJECT

 public:
  explicit TInfoForm(QWidget* parent = nullptr, const TInfoSettings& settings = {},
                     const TFileLocations* locations = nullptr);
  ~TInfoForm() override;

  // Refreshes the nine figure labels from the system.
  void UpdateStatus();
  int StatusUpdates() const { return statusUpdates_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TLabelRow;

  void FormCreate();
  void RefreshFigures();
  // Click handlers, wired through the label table; the two folder handlers serve three labels
  // each, every label with its own folder.
  void lblURLClick();
  void CreditedNameClick();
  void lblMailClick();
  void LblExeNameClick();
  void LblLaunchOnStartupClick(const std::string& folder);
  void LblOpenStartupClick(const std::string& folder);
  void AutoSize();
  void AddLabel(const TLabelRow& row);
  void DescribeLabels();
  // The theme's colours for the window and each label; a focused link shows highlighted.
  void ApplyColours();
  void RunLink(const std::function<void()>& action);

  TInfoSettings settings_;
  QString exePath_;
  int statusUpdates_ = 0;
  std::unordered_map<const QObject*, std::function<void()>> links_;  // label -> click action
  std::unordered_map<QLabel*, int> inks_;  // label -> its colour (TInk in the source)

  // Each component's field name is also its Qt object name, by which tests look it up.
  QFrame* PnlBack = nullptr;  // white panel under every label and the icon, sized to fit them
  QLabel* AppIcon = nullptr;
  QLabel* LblExeName = nullptr;      // the executable's file name; click: its properties
  QLabel* LblEnvironment = nullptr;  // the build environment line
  QLabel* LblOsVersion = nullptr;
  QLabel* LblPhys = nullptr;  // physical memory figures
  QLabel* LblExeVersion = nullptr;
  QLabel* lblURL = nullptr;              // the home page; click opens it
  QLabel* lblMail = nullptr;             // the mail address; click starts a mail to it
  QLabel* LblLaunchOnStartup = nullptr;  // hidden; click writes a launcher into autostart
  QLabel* LblOpenStartup = nullptr;      // hidden; click opens the autostart folder
  QLabel* LblLaunchOnDesktop = nullptr;  // click writes a launcher onto the desktop
  QLabel* LblOpenFolderIn = nullptr;     // click opens the executable's folder
  QLabel* LblLaunchOnSendTo = nullptr;   // hidden; click writes a launcher into applications
  QLabel* LblOpenSendTo = nullptr;       // hidden; click opens the applications folder
  QLabel* LblCreditedName = nullptr;     // the credited name; click opens its tool tip's address
  QLabel* LblFileDescription = nullptr;  // the product's title
  QLabel* LblSystemHeading = nullptr;    // the "System Information" heading
  QLabel* LblProcessHeading = nullptr;   // the "Process Information" heading
  QLabel* LblPageFile = nullptr;         // paging-file figures
  QLabel* LblVirtual = nullptr;          // virtual-memory figures
  QLabel* LblWorkingSetSize = nullptr;   // this process's memory figures, as the next four
  QLabel* LblPageFaultCount = nullptr;
  QLabel* LblPagefileUsage = nullptr;
  QLabel* LblPagedPoolUsage = nullptr;
  QLabel* LblNonPagedPoolUsage = nullptr;
  QTimer* TimerFigures = nullptr;  // refreshes the figures every 500 ms
  QLabel* LblProcessTime = nullptr;
  QLabel* LblThanks = nullptr;         // the acknowledgements line
  QLabel* LblWorksheetFile = nullptr;  // where the files are, when the caller tells
  QLabel* LblDefFile = nullptr;
  QLabel* LblRecoveryFolder = nullptr;
};

}  // namespace tallybook
