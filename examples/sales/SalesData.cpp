/*
 * Builds and checks the SQLite database of customers and orders that the sales report reads.
 * EnsureSalesDatabase asks SalesOrderCount how many orders a file already holds, and only when
 * that differs does it call CreateSalesDatabase. CreateSalesDatabase has Fill write every row into
 * a ".part" file through TSqlite, and renames that file to the requested name only once the fill
 * has succeeded. Fill draws every name, city, product, date and quantity from TRandom started at
 * one fixed seed, so the same order count gives the same rows on every run. CustomerCountFor ties
 * the number of customers to the number of orders.
 */
#include "examples/sales/SalesData.h"

#include "framework/rtl/Exceptions.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace ixo::sales {

namespace {

// splitmix64: the same numbers from the same seed with any compiler and
// library, which the standard distributions do not promise.
class TRandom {
public:
    explicit TRandom(uint64_t seed) : FState(seed) {}
    uint64_t Next()
    {
        // Each call moves the state on by a fixed step, wrapping modulo 2^64, and returns a mixed
        // copy of it. The state itself is never mixed.
        uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1.
    int32_t Below(int32_t n) { return int32_t(Next() % uint64_t(n)); }

private:
    uint64_t FState;
};

// EnsureSalesDatabase compares only the order count, so an existing file made from another seed is
// kept as it is.
constexpr uint64_t Seed = 20250101;

const char *const FirstNames[] = {"Anna", "Ben",   "Clara", "David", "Emma",  "Felix", "Greta", "Hugo",
                                  "Ida",  "Jonas", "Karin", "Lukas", "Maria", "Nils",  "Olga",  "Paul",
                                  "Rosa", "Simon", "Tara",  "Uwe",   "Vera",  "Walter"};
const char *const LastNames[] = {"Adler",  "Berger",  "Christensen", "Dietrich", "Engel",  "Fischer", "Graf",
                                 "Hansen", "Iversen", "Jansen",      "Keller",   "Lorenz", "Meyer",   "Nowak",
                                 "Olsen",  "Peters",  "Richter",     "Schmidt",  "Tamm",   "Vogel",   "Wagner"};
const char *const Cities[] = {"Aarhus", "Bergen",  "Bremen",  "Dublin", "Gdansk",  "Ghent", "Graz",
                              "Leeds",  "Leiden",  "Lille",   "Lyon",   "Malmo",   "Oslo",  "Porto",
                              "Riga",   "Seville", "Tampere", "Turin",  "Utrecht", "Zurich"};
// Prices are whole cents, so sums stay exact until the final division. For example, 3 toner
// cartridges are 19200 cents, stored as 192.0.
struct TProduct {
    const char *Name;
    int32_t PriceCents;
};
const TProduct Products[] = {{"Paper, A4, 500 sheets", 520},
                             {"Toner cartridge", 6400},
                             {"Staples, box of 5000", 315},
                             {"Ring binder", 289},
                             {"Ballpoint pens, 10", 450},
                             {"Desk lamp", 3490},
                             {"Stapler", 1275},
                             {"Envelopes, C5, 100", 890},
                             {"Sticky notes, 12 pads", 720},
                             {"Whiteboard markers, 4", 599},
                             {"Archive box", 385},
                             {"Label printer tape", 1850},
                             {"Printer paper, A3, 250", 1190},
                             {"Paper clips, 1000", 340},
                             {"Scissors", 675},
                             {"Hole punch", 1420},
                             {"Calculator", 2290},
                             {"Document wallet", 199},
                             {"Letter tray", 845},
                             {"Monitor stand", 4990}};

// Gives the array length as int32_t, the type Below takes.
template <class T, size_t N> constexpr int32_t CountOf(const T (&)[N])
{
    return int32_t(N);
}

// The database being made: closes on every way out.
class TSqlite {
public:
    explicit TSqlite(const QString &fileName)
    {
        // On failure the constructor throws through Fail, whose message carries SQLite's own error
        // text.
        if (sqlite3_open_v2(fileName.toUtf8().constData(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            Fail(QStringLiteral("cannot create %1").arg(fileName));
    }
    ~TSqlite() { sqlite3_close(FDb); }
    TSqlite(const TSqlite &) = delete;
    TSqlite &operator=(const TSqlite &) = delete;

    void Exec(const char *sql)
    {
        // The text may hold several statements, which SQLite runs in order. The first one that
        // fails throws with the whole SQL text.
        if (sqlite3_exec(FDb, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(QString::fromUtf8(sql));
    }
    sqlite3_stmt *Prepare(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(FDb, sql, -1, &stmt, nullptr) != SQLITE_OK) Fail(QString::fromUtf8(sql));
        return stmt;
    }
    // Runs a bound insert and makes it ready for the next row.
    void Step(sqlite3_stmt *stmt)
    {
        // Any result but SQLITE_DONE counts as failure, including a returned row.
        if (sqlite3_step(stmt) != SQLITE_DONE) Fail(QStringLiteral("insert"));
        // The reset keeps the bindings, and every caller binds every column again before the next
        // step.
        sqlite3_reset(stmt);
    }
    [[noreturn]] void Fail(const QString &what) const
    {
        throw Exception(QStringLiteral("The sales database: %1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(FDb))));
    }

private:
    sqlite3 *FDb = nullptr;
};

// Finalizes the statement when Fill leaves, also when Step throws. This happens before the TSqlite
// in CreateSalesDatabase closes the database.
struct TStatement {
    sqlite3_stmt *Stmt;
    ~TStatement() { sqlite3_finalize(Stmt); }
};

// "2025-mm-dd" of day 0 .. 364 of the year.
QByteArray DayText(int32_t day)
{
    // The month lengths are those of a year without 29 February.
    static const int32_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int32_t month = 0;
    // For example, day 59 takes 31 for January and then 28 for February, leaving day 0 of month 2,
    // which is "2025-03-01".
    while (month < 11 && day >= lengths[month]) {
        day -= lengths[month];
        ++month;
    }
    // Month and day are always written with two digits. The 10 characters have no terminator,
    // because the size is given explicitly.
    const char text[] = {'2',
                         '0',
                         '2',
                         '5',
                         '-',
                         char('0' + (month + 1) / 10),
                         char('0' + (month + 1) % 10),
                         '-',
                         char('0' + (day + 1) / 10),
                         char('0' + (day + 1) % 10)};
    return QByteArray(text, sizeof text);
}

void Fill(TSqlite &db, int64_t orders)
{
    TRandom random(Seed);
    const int32_t customers = CustomerCountFor(orders);
    // Each customer's share of the orders: between a half and one and a half
    // of the average, the rest spread from the first customer on.
    std::vector<int64_t> counts(static_cast<size_t>(customers));
    std::vector<int32_t> weights(static_cast<size_t>(customers));
    int64_t weightSum = 0;
    for (int32_t &w : weights) {
        // Weights run from 50 to 150, so a share is half to one and a half of the average weight
        // of 100.
        w = 50 + random.Below(101);
        weightSum += w;
    }
    int64_t given = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        // Each share is rounded down. For 2000 orders and 50 customers, a weight of 100 out of a
        // sum of 5000 gives 40.
        counts[i] = orders * weights[i] / weightSum;
        given += counts[i];
    }
    // Rounding down loses less than one order per customer, so one pass from customer 1 on hands
    // out the remainder.
    for (size_t i = 0; given < orders; i = (i + 1) % counts.size(), ++given)
        ++counts[i];

    // Journal and sync are off and everything is one transaction, which is fast. A failure leaves
    // only the ".part" file, which CreateSalesDatabase removes.
    db.Exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN;"
            "CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(40), city VARCHAR(30));"
            "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer INTEGER, date DATE, product VARCHAR(30),"
            " quantity INTEGER, amount REAL);");
    TStatement customer{db.Prepare("INSERT INTO customers VALUES (?, ?, ?)")};
    TStatement order{db.Prepare("INSERT INTO orders VALUES (?, ?, ?, ?, ?, ?)")};
    int64_t orderId = 0;
    for (int32_t c = 1; c <= customers; ++c) {
        const QByteArray name = QByteArray(FirstNames[random.Below(CountOf(FirstNames))]) + ' ' +
                                LastNames[random.Below(CountOf(LastNames))];
        sqlite3_bind_int(customer.Stmt, 1, c);
        // The name is a local buffer that goes away in each iteration, so SQLite must copy it. The
        // city and product strings are static arrays and can be used in place.
        sqlite3_bind_text(customer.Stmt, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(customer.Stmt, 3, Cities[random.Below(CountOf(Cities))], -1, SQLITE_STATIC);
        db.Step(customer.Stmt);

        // The customer's orders spread over the year, in date order.
        const int64_t count = counts[size_t(c - 1)];
        for (int64_t i = 0; i < count; ++i) {
            // Order i starts at i*365/count and adds a jitter below the spacing. With 40 orders
            // the spacing is 9, so order 3 falls on day 27 to 35. The max keeps the range at least
            // 1 when there are more than 365 orders, and the modulo keeps the day within the year.
            const QByteArray date =
                DayText((int32_t(i * 365 / count) + random.Below(int32_t(std::max<int64_t>(1, 365 / count)))) % 365);
            const TProduct &product = Products[random.Below(CountOf(Products))];
            const int32_t quantity = 1 + random.Below(12);
            // Ids run from 1 without gaps, which SalesOrderCount relies on.
            sqlite3_bind_int64(order.Stmt, 1, ++orderId);
            sqlite3_bind_int(order.Stmt, 2, c);
            sqlite3_bind_text(order.Stmt, 3, date.constData(), int(date.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(order.Stmt, 4, product.Name, -1, SQLITE_STATIC);
            sqlite3_bind_int(order.Stmt, 5, quantity);
            sqlite3_bind_double(order.Stmt, 6, double(int64_t(quantity) * product.PriceCents) / 100.0);
            db.Step(order.Stmt);
        }
    }
    db.Exec("COMMIT;");
}

} // namespace

int32_t CustomerCountFor(int64_t orders)
{
    // 2000 orders give (2000 + 20) / 40 = 50 customers. A single order gives 0, which is raised to
    // 1.
    return int32_t(std::clamp<int64_t>((orders + 20) / 40, 1, 1000000));
}

void CreateSalesDatabase(const QString &fileName, int64_t orders)
{
    // Zero orders are allowed and give one customer with no orders.
    if (orders < 0) throw Exception(QStringLiteral("The sales database: a negative number of orders"));
    const QString partial = fileName + QStringLiteral(".part");
    // Clears a ".part" file left by an earlier failed run before SQLite opens it.
    QFile::remove(partial);
    try {
        TSqlite db(partial);
        Fill(db, orders);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // QFile::rename does not replace an existing file, so the old one is removed first.
    QFile::remove(fileName);
    if (!QFile::rename(partial, fileName)) {
        QFile::remove(partial);
        throw Exception(QStringLiteral("The sales database: cannot write %1").arg(fileName));
    }
}

int64_t SalesOrderCount(const QString &fileName)
{
    // -1 stands for no file, or a file that cannot be read as a sales database.
    if (!QFile::exists(fileName)) return -1;
    sqlite3 *db = nullptr;
    int64_t count = -1;
    // The file is opened read-only, so a check never creates or changes it.
    if (sqlite3_open_v2(fileName.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        // Orders are numbered 1 to their count: the highest number is the
        // count, read without a walk over millions of rows.
        if (sqlite3_prepare_v2(db, "SELECT (SELECT COUNT(*) FROM customers), IFNULL(MAX(id), 0) FROM orders", -1, &stmt,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int64(stmt, 1);
        sqlite3_finalize(stmt);
    }
    // Called even when the open failed, since SQLite may still hand back a handle that needs
    // closing.
    sqlite3_close(db);
    return count;
}

bool EnsureSalesDatabase(const QString &fileName, int64_t orders)
{
    const int64_t held = SalesOrderCount(fileName);
    // False means the existing file is used as it is.
    if (held == orders) return false;
    // Only a sales database of another size is made again: any other file
    // stays as it is.
    if (held < 0 && QFile::exists(fileName))
        throw Exception(QStringLiteral("%1 is not a sales database; name another file").arg(fileName));
    CreateSalesDatabase(fileName, orders);
    return true;
}

} // namespace ixo::sales
