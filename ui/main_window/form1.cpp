// Form1's handlers; see form1.h.
#include "lumarest/main_window/form1.h"

#include "lumarest/layout/resize_rule.h"
#include "lumarest/main_window/startup.h"

namespace lumarest::main_window {

Form1::Form1(const Form1Ports& controls, std::string_view siteBaseAddress)
    : controls_(controls),
      browsing_{controls_.SSTab1, controls_.WebBrowser1, controls_.Combo1, controls_.StatusBar1},
      siteBaseAddress_(siteBaseAddress) {}

void Form1::Form_Load() { Form1_Load(controls_.SSTab1, controls_.WebBrowser1, siteBaseAddress_); }

void Form1::Form_Resize() {
  using layout::SizedControl;
  using layout::SizeProperty;
  for (const layout::SizeAssignment& a :
       layout::ResizeLayout(controls_.form.Width(), controls_.form.Height())) {
    platform::Sizable& target = a.control == SizedControl::SSTab1
                                    ? static_cast<platform::Sizable&>(controls_.SSTab1)
                                    : controls_.WebBrowser1.Item(a.index);
    if (a.property == SizeProperty::Height) {
      target.SetHeight(a.value);
    } else {
      target.SetWidth(a.value);
    }
  }
}

void Form1::Command1_Click() { browse::RunToolbarCommand(browsing_, browse::ToolbarCommand::Back); }
void Form1::Command16_Click() { browse::RunToolbarCommand(browsing_, browse::ToolbarCommand::Forward); }
void Form1::Command17_Click() { browse::RunToolbarCommand(browsing_, browse::ToolbarCommand::Stop); }
void Form1::Command18_Click() { browse::RunToolbarCommand(browsing_, browse::ToolbarCommand::Refresh); }
void Form1::Command19_Click() { browse::RunToolbarCommand(browsing_, browse::ToolbarCommand::Print); }

void Form1::Combo1_KeyDown(std::int16_t& KeyCode, std::int16_t& Shift) {
  browse::AddressBoxKeyDown(browsing_, KeyCode, Shift);
}
void Form1::Command22_Click() { browse::GoButtonClick(browsing_); }

void Form1::WebBrowser1_StatusTextChange(std::int16_t Index, const std::string& Text) {
  browse::StatusTextChange(browsing_, Index, Text);
}
void Form1::WebBrowser1_ProgressChange(std::int16_t Index, std::int32_t Progress,
                                       std::int32_t ProgressMax) {
  browse::ProgressChange(browsing_, Index, Progress, ProgressMax);
}

void Form1::Command14_Click() { collection::AddEntry(controls_.collection.List1, controls_.collection.Text11); }
void Form1::Command15_Click() { collection::DeleteSelectedEntry(controls_.collection.List1); }
void Form1::Command20_Click() { collection::AddEntry(controls_.collection.List2, controls_.collection.Text12); }
void Form1::Command23_Click() { collection::DeleteSelectedEntry(controls_.collection.List2); }
void Form1::Command12_Click() { collection::ClearBoxes(controls_.collection.cardEntryBoxes); }
void Form1::Command24_Click() { collection::ClearBoxes(controls_.collection.priceBoxes); }

}  // namespace lumarest::main_window
