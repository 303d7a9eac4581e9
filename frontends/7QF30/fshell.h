// 7QFSHELL's main form, the front-end of the formatter 7QF: its state
// record, its layout, its switch table and its handlers.
#pragma once

#include <cstdint>

#include "engine.h"
#include "switch_table.h"

// ControlNumbers of Form1 that the handlers address.
namespace fshell {
inline constexpr int kOption1 = 1, kCommand1 = 11, kCommand2 = 12, kCommand3 = 13, kText1 = 15,
                     kCommand4 = 16, kCommand5 = 17, kCommand6 = 18, kCommand7 = 24;
inline constexpr int kCheck2 = 3, kCheck3 = 4, kCheck5 = 6;
inline constexpr int kSlotCount = 14;
}  // namespace fshell

// The program's one state record.
fe::ShellState& FShell();
fe::SwitchTable FShell_Switches();

// A fresh record with Form1 and Form2 made from their layouts.
void FShell_Init();
[[noreturn]] void FShell_Main();

void FShell_Form1_Load();
void FShell_Option1_Click(std::int16_t index);
void FShell_BuildCommandLine();
void FShell_ClearSwitches();
// The Click of any switch box, by its row of the switch table.
void FShell_Switch_Click(const fe::SwitchEntry& e);

void FShell_Command1_Click();   // &Ok
void FShell_Command2_Click();   // &Clear
void FShell_Command3_Click();   // E&xit
void FShell_Command4_Click();   // Hel&p
void FShell_Command5_Click();   // Direct&ory
void FShell_Command6_Click();   // Check d&isk
void FShell_Command7_Click();   // &Boot disk

// The help form (module 7QF30HLP).
forms::Form FShell_MakeForm2();
