// The percentage that the sort and the write of a build show after their message.
#pragma once

// Writes over the "00%" the message ends with ("..00%" becomes "..37%").
void showProgress(unsigned percent);
