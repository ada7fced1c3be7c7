// Precompiled for every test program: GoogleTest, the engine's set and the
// helpers most tests use.
#include "report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include "framework/gdi/RecordingDC.h"
#include "framework/printers/Printers.h"
#include "tests/common/TestUtil.h"
