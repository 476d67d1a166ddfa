#pragma once

// Registers the main menu's three list tiles (current accounts, cash boxes, bank accounts):
// each creates its list and docks it on top of the menu; and the settings menu's
// "Para Birimleri", which docks the currency screen.
void registerAccountMenuCommands();
