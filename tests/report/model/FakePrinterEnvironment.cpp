// Pages read the current printer when they are made: the model's tests use
// the fake printer backend, so they depend on no printer of the machine.
#include "framework/printers/CupsBackend.h"
#include "framework/printers/FakePrinterBackend.h"
#include "framework/printers/Printers.h"

#include <gtest/gtest.h>

namespace ixo {
namespace {

class FakePrinters : public ::testing::Environment {
public:
    void SetUp() override
    {
        auto fake = std::make_unique<TFakePrinterBackend>();
        fake->Printers = {TFakePrinterBackend::OfficePrinter(QStringLiteral("Office"))};
        fake->Default = fake->Printers.front().Name;
        SetPrinterBackend(std::move(fake));
    }
    void TearDown() override { SetPrinterBackend(std::make_unique<TCupsBackend>()); }
};

[[maybe_unused]] ::testing::Environment *const gFakePrinters = ::testing::AddGlobalTestEnvironment(new FakePrinters);

} // namespace
} // namespace ixo
