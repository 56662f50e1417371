#pragma once
// The data version of this program's tables and seed rows (data/schema,
// data/seed). Raise it by one whenever a schema or seed file is added or
// changed: databases of a lower version are then upgraded when opened.
constexpr int kDataVersion = 6;
// Version 4 no longer seeds the own-partners grants (S03B02B08, S03B03B08)
// for the administrator and his role; older databases lose them once.
constexpr int kOwnPartnersGrantsDropped = 4;
