// The build: the catalogue file made anew from the picture directory.
#pragma once

void buildCatalogue();
