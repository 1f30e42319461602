// SPDX-License-Identifier: MIT
// The running system's line from Qt's reading of os-release and uname.
#include <QString>
#include <QSysInfo>
#include <string>

#include "platform/os_description.h"

namespace tallybook {

std::string GetOsName() {
  try {
    return LinuxOsDescription(QSysInfo::prettyProductName().toStdString(),
                              QSysInfo::kernelVersion().toStdString(),
                              QSysInfo::currentCpuArchitecture().toStdString());
  } catch (...) {
    return "Linux";
  }
}

}  // namespace tallybook
