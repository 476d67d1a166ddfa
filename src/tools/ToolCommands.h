#pragma once

// Hooks the tools into the menus: "Excel'den aktarım" of the tools menu opens the spreadsheet
// import, "Kasa Defteri" of the reports menu docks the cash book report, "Yedekle Geri Yükle" of
// the settings menu docks the backup screen; the automatic backup runs as the main window
// closes. Called once at start-up.
void registerToolCommands();
