// Headers nearly every test program parses; precompiled once per test program
// so each test file only pays for its own code. Guards follow the Qt modules
// the program links (their definitions come with the Qt targets); programs
// using OpenVDB get no Qt here, as Qt's foreach macro breaks OpenVDB's headers.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if defined(QT_CORE_LIB) && !defined(OPENVDB_ABI_VERSION_NUMBER)
#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#endif
#if defined(QT_GUI_LIB) && !defined(OPENVDB_ABI_VERSION_NUMBER)
#include <QtGui/QColor>
#include <QtGui/QImage>
#endif
#if defined(QT_WIDGETS_LIB) && !defined(OPENVDB_ABI_VERSION_NUMBER)
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#endif
#if defined(QT_TESTLIB_LIB) && !defined(OPENVDB_ABI_VERSION_NUMBER)
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#endif
