// korvandelix: apparent dips to true dip and strike, at the terminal.
// The program takes no arguments and reads no environment: every choice is
// made in its dialogue.
#include "dips/driver.h"
#include "textio/interrupt.h"

int main() {
  kvx::install_interrupt_handler();  // Ctrl-C: files closed whole, status 130
  kvx::run_korvandelix();
}
