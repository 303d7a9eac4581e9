// 7QGSHELL's main form, the front-end of the formatter 7QGUI: its state
// record, its layout, its switch table and its handlers.
#pragma once

#include "engine.h"
#include "switch_table.h"

// ControlNumbers of Form1 that the handlers address.
namespace gshell {
inline constexpr int kDrive1 = 1, kText1 = 2, kCommand7 = 17, kCommand1 = 23, kCommand2 = 24,
                     kCommand3 = 25, kCommand4 = 27, kCommand5 = 28, kCommand6 = 29;
inline constexpr int kCheck1 = 4, kCheck2 = 5, kCheck3 = 6, kCheck11 = 14, kCheck17 = 20;
inline constexpr int kSlotCount = 17;
}  // namespace gshell

// The program's one state record.
fe::ShellState& GShell();
fe::SwitchTable GShell_Switches();

// A fresh record with Form1 and Form2 made from their layouts.
void GShell_Init();
[[noreturn]] void GShell_Main();

void GShell_Form1_Load();
void GShell_Drive1_Change();
void GShell_BuildCommandLine();
void GShell_ResetSwitches();
// The Click of any switch box, by its row of the switch table.
void GShell_Switch_Click(const fe::SwitchEntry& e);

void GShell_Command1_Click();   // G&O
void GShell_Command2_Click();   // &Reset
void GShell_Command3_Click();   // C&ancel
void GShell_Command4_Click();   // &Check disk
void GShell_Command5_Click();   // D&ir
void GShell_Command6_Click();   // Hel&p
void GShell_Command7_Click();   // &Test disk

// The help form (module 7QG1HLP).
forms::Form GShell_MakeForm2();
