#pragma once

// Hooks the tools into the menus: "Excel'den aktarım" of the tools menu opens the spreadsheet
// import, "Kasa Defteri" of the reports menu docks the cash book report; "Online Döviz Kurları",
// "Döviz Kurları" (also the main menu's rate panel) and "Sistem Bilgisi" dock their screens, and
// "Yedekle Geri Yükle" of the settings menu the backup screen; a main menu reads the day's
// bulletin when the settings ask for it; the automatic backup runs as the main window closes.
// Called once at start-up.
void registerToolCommands();
