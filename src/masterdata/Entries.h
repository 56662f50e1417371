#pragma once
// Hooks the category, dictionary and company windows into the main menu.
namespace MasterData {
void registerEntries();
}
