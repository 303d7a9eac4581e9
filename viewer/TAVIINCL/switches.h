// The switch interpretation: the option words applied along the switch
// chain into the ViewState, then the colour sets and the ruler template.
#pragma once

namespace tavi {

// Sets the option fields of the ViewState, or ends the program (usage
// text, a bad switch, colour or printer string, a second file name).
void PARSESW();

}  // namespace tavi
