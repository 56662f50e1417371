#pragma once
// Hooks the category, dictionary and company windows into the main menu and
// the client, supplier and goods lists into the module registry.
namespace MasterData {
void registerEntries();
}
