#pragma once

// Registers the main menu's three list tiles (current accounts, cash boxes, bank accounts):
// each creates its list and docks it on top of the menu.
void registerAccountMenuCommands();
