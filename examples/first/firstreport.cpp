// The first program of the README: the products of the orders in a SQLite
// database, sales.db in the current folder, listed into a document file,
// products.ixo. The report is built in code, or read from its definition
// with --definition products.ixr; both give the same document.
//
//     sqlite3 sales.db < sales.sql
//     firstreport [--definition products.ixr]
//
// The README shows this file's code and its neighbours as they stand here.
#include "framework/classes/Filer.h"
#include "framework/db/SqlDataSets.h"
#include "framework/messages/QtStart.h"
#include "report/VrnRep.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

using namespace ixo;

void BuildReport(TForm &form)
{
    auto *orders = new TQuery(&form);
    orders->SetName("Orders");
    orders->SetDatabaseName("sales.db");
    orders->SetSQLText("SELECT product FROM orders ORDER BY product");
    auto *source = new TDataSource(&form);
    source->SetName("OrdersSource");
    source->SetDataSet(orders);

    auto *report = new TVrnReport(&form);
    report->SetName("Report");
    report->SetParent(&form);
    report->SetPrompt(false); // no destination dialog
    auto *page = new TVrnGrouppage(&form);
    page->SetName("Page");
    page->SetParent(report);
    page->AddMainBands();        // the five bands, each with its update level
    page->SetDataSource(source); // the detail band prints once per record

    auto *product = new TVrnDBVar(&form);
    product->SetName("Product");
    product->SetParent(page);
    product->SetUpdateLevel(page->Detail()->Updatelevel());
    product->SetDataSource(source);
    product->SetDataField("product");
    auto *label = new TVrnvarlabel(&form);
    label->SetName("ProductLabel");
    label->SetParent(page->Detail());
    label->SetBounds(0, 0, 300, 18); // report pixels, 96 to the inch
    label->SetVariable(product);

    page->PageSetup()->SetDestination(destFile); // or destScreen, destPrinter
    page->SetIxoFileName("products.ixo");
}

int main(int argc, char **argv)
{
    // Before the application object: without a display Qt draws offscreen.
    PrepareQtStart();
    QApplication app(argc, argv);
    TForm form(nullptr);
    try {
        if (argc == 3 && std::strcmp(argv[1], "--definition") == 0)
            ReadComponentFile(QString::fromLocal8Bit(argv[2]), &form);
        else
            BuildReport(form);
        // A run that fails raises why and replaces no document.
        dynamic_cast<TVrnReport *>(form.FindComponent("Report"))->Run();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "firstreport: %s\n", e.what());
        return 1;
    }
    std::printf("The report is in products.ixo.\n");
    return 0;
}
