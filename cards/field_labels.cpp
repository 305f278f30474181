/*
 * Maps a label number to fixed UTF-8 text; a number outside 1 to 14 gives an empty string, so
 * callers never receive null.
 */
#include "cards/field_labels.h"

namespace tav {

const char *fieldLabel(int i)
{
    static const char *const labels[] = {
        "",
        "Numéro :",
        "Cote :",
        "Intitulé :",
        "Index1 :",
        "Index2 :",
        "Index3 :",
        "Index4 :",
        "Année :",
        "Créateur :",
        "Offreurs :",
        "Niveau  :",
        "Nombre :",
        "Disponibilité :",
        "Obtenu par :",
    };
    return (i >= 1 && i <= 14) ? labels[i] : "";
}

} // namespace tav
