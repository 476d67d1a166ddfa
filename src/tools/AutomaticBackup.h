#pragma once

// The automatic backup of the book on this computer: taken while the program closes (at most
// once a day, when the setting is on), into the backup folder, the folder keeping the last
// [Backup] Keep of them. A failure is noted and told the next time the program starts.
namespace AutomaticBackup {

// The main window's closing step.
void onClosing();
// Shows the failure of the last automatic backup, once; nothing when there was none.
void reportLastFailure();

} // namespace AutomaticBackup
