#pragma once

// Hooks the tools into the menus: "Excel'den aktarım" of the tools menu opens the spreadsheet
// import, "Kasa Defteri" of the reports menu docks the cash book report; "Online Döviz Kurları",
// "Döviz Kurları" (also the main menu's rate panel) and "Sistem Bilgisi" dock their screens; a
// main menu reads the day's bulletin when the settings ask for it. Called once at start-up.
void registerToolCommands();
