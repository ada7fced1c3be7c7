-- The data of the golden reports: customers and their orders. The test
-- makes a SQLite file from this text; the definitions name it golden.db.
CREATE TABLE customers (
  id INTEGER PRIMARY KEY,
  name VARCHAR(30),
  city VARCHAR(20),
  since DATE,
  active BOOLEAN,
  code VARCHAR(12),
  notes MEMO
);
INSERT INTO customers VALUES (1, 'Avery Hardware', 'Boston', '2019-03-14', 1, 'AV-1001',
  '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 Pays {\b early}.\par}');
INSERT INTO customers VALUES (2, 'Blue Lake Books', 'Denver', '2020-11-02', 0, 'BL-2002',
  '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 Closed in {\i winter}.\par}');
INSERT INTO customers VALUES (3, 'Cedar Garden Supply', 'Austin', '2021-06-30', 1, 'CG-3003',
  '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 Two sites.\par}');
INSERT INTO customers VALUES (4, 'Dune Outfitters', 'Tucson', '2022-01-09', 1, 'DO-4004',
  '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 Ask for {\b Ana}.\par}');

CREATE TABLE orders (
  id INTEGER PRIMARY KEY,
  customer INTEGER,
  item VARCHAR(20),
  qty INTEGER,
  price CURRENCY
);
INSERT INTO orders VALUES (1, 1, 'Hammer', 3, 12.5);
INSERT INTO orders VALUES (2, 1, 'Nails (box)', 10, 2.25);
INSERT INTO orders VALUES (3, 2, 'Atlas', 1, 48);
INSERT INTO orders VALUES (4, 3, 'Rake', 2, 19.99);
INSERT INTO orders VALUES (5, 3, 'Seeds', 25, 1.1);
INSERT INTO orders VALUES (6, 3, 'Hose', 1, 31);
INSERT INTO orders VALUES (7, 4, 'Tent', 1, 210);
