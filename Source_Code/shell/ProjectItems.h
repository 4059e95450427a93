#pragma once

#include <memory>

class clsWizard;
class clsWizGallery;
class clsWizLocation;

// The model's indexed lists as a project window uses them: index 0 reads the count; a location
// or gallery index that names no element is an error of the calling command (platform::Error,
// "Object required").
int ProjectLocationCount(clsWizard& project);
std::shared_ptr<clsWizLocation> ProjectLocation(clsWizard& project, int l);
std::shared_ptr<clsWizGallery> ProjectGallery(clsWizard& project, int l, int g);
int GalleryPhotoCount(clsWizGallery& gallery);
