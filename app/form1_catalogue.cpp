// The main window's catalogue handlers: adding photos and the list maintenance of the list boxes.
// The work is the catalogue's; these bind it to this window's controls and state.

#include "app/form1.h"
#include "app/form1_ports.h"
#include "catalogue/add_photos.h"
#include "catalogue/list_maintenance.h"

namespace vantoro {

void TForm1::AddPhotosClick() {
    // The scan pumps events: a close asked for meanwhile waits for the add to finish.
    LongLoopGuard loop(*this);
    Form1CatalogueWindow window(*this);
    addPhotos(window, state_);
}

void TForm1::List_Unviewed_PhotosClick() {
    Form1CatalogueWindow window(*this);
    previewSelectedPhoto(window, state_, ListSide::Unviewed);
}

void TForm1::List_Viewed_PhotosClick() {
    Form1CatalogueWindow window(*this);
    previewSelectedPhoto(window, state_, ListSide::Viewed);
}

void TForm1::List_Unviewed_PhotosKeyDown(KeyDown press) {
    Form1CatalogueWindow window(*this);
    deleteSelectedPhotoOnKey(window, state_, ListSide::Unviewed, press);
}

void TForm1::List_Viewed_PhotosKeyDown(KeyDown press) {
    Form1CatalogueWindow window(*this);
    deleteSelectedPhotoOnKey(window, state_, ListSide::Viewed, press);
}

void TForm1::forgetDeletePressedElsewhere() {
    Form1CatalogueWindow window(*this);
    vantoro::forgetDeletePressedElsewhere(window);
}

void TForm1::DelStatistikClick() {
    Form1CatalogueWindow window(*this);
    clearStatistics(window, state_);
}

}  // namespace vantoro
