// SPDX-License-Identifier: MIT
// TInfoForm: the about box with the version data, the system description, links and the live
// memory and process figures.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>

#include "app/file_locations.h"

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
  void FormCreate();
  void Timer1Timer();
  void lblURLClick();
  void Label1Click();
  void lblMailClick();
  void LblExeNameClick();
  void LblLaunchOnStartupClick(QLabel* sender);
  void LblOpenStartupClick(QLabel* sender);
  void AutoSize();
  QLabel* AddLabel(const char* name, int left, int top, const QString& text = {});

  TInfoSettings settings_;
  QString exePath_;
  int statusUpdates_ = 0;

  QFrame* PnlBack = nullptr;
  QLabel* AppIcon = nullptr;
  QLabel* LblExeName = nullptr;
  QLabel* LblEnvironment = nullptr;
  QLabel* LblOsVersion = nullptr;
  QLabel* LblPhys = nullptr;
  QLabel* LblExeVersion = nullptr;
  QLabel* lblURL = nullptr;
  QLabel* lblMail = nullptr;
  QLabel* LblLaunchOnStartup = nullptr;
  QLabel* LblOpenStartup = nullptr;
  QLabel* LblLaunchOnDesktop = nullptr;
  QLabel* LblOpenFolderIn = nullptr;
  QLabel* LblLaunchOnSendTo = nullptr;
  QLabel* LblOpenSendTo = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* LblFileDescription = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* LblPageFile = nullptr;
  QLabel* LblVirtual = nullptr;
  QLabel* LblWorkingSetSize = nullptr;
  QLabel* LblPageFaultCount = nullptr;
  QLabel* LblPagefileUsage = nullptr;
  QLabel* LblPagedPoolUsage = nullptr;
  QLabel* LblNonPagedPoolUsage = nullptr;
  QTimer* Timer1 = nullptr;
  QLabel* LblProcessTime = nullptr;
  QLabel* LblThanks = nullptr;
  QLabel* LblWorksheetFile = nullptr;  // where the files are, when the caller tells
  QLabel* LblDefFile = nullptr;
};

}  // namespace tallybook
