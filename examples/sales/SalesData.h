#pragma once
// The sales database of the report example and the report benchmark: a
// SQLite file of customers and their orders, made from a fixed seed so that
// the same row count gives the same rows on every machine.
//
//   customers (id INTEGER PRIMARY KEY, name VARCHAR(40), city VARCHAR(30))
//   orders    (id INTEGER PRIMARY KEY, customer INTEGER, date DATE,
//              product VARCHAR(30), quantity INTEGER, amount REAL)
//
// Orders come customer by customer in id order, so reading them by id walks
// the customers' groups without a sort, however many rows there are. Dates
// are ISO text of the year 2025, amounts whole cents.
#include <QString>
#include <cstdint>

namespace ixo::sales {

// One customer to about forty orders, at least one customer.
int32_t CustomerCountFor(int64_t orders);

// Writes a new database of `orders` orders to `fileName` (a file already
// there is replaced). It is made beside the file and moved into place at the
// end, so an interrupted run never leaves half a database behind. Raises
// ixo::Exception when the file cannot be written.
void CreateSalesDatabase(const QString &fileName, int64_t orders);

// The orders the database at `fileName` holds; -1 when it is not a sales
// database (missing, unreadable or without the tables).
int64_t SalesOrderCount(const QString &fileName);

// The database of `orders` orders at `fileName`, made when there is no file
// there or a sales database of another size. Answers whether it was made;
// raises ixo::Exception for a file that is not a sales database, which it
// leaves alone.
bool EnsureSalesDatabase(const QString &fileName, int64_t orders);

} // namespace ixo::sales
