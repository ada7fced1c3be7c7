CREATE TABLE orders(product TEXT, amount REAL);
INSERT INTO orders VALUES ('Green tea', 4.5), ('Coffee beans', 12.0), ('Cocoa', 6.25);
