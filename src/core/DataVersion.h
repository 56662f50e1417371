#pragma once
// The data version of this program's tables and seed rows (data/schema,
// data/seed). Raise it by one whenever a schema or seed file is added or
// changed: databases of a lower version are then upgraded when opened.
constexpr int kDataVersion = 3;
