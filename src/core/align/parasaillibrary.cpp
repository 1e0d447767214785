/*
 * Opens the parasail library at run time and looks up its functions by name, storing them in one
 * object shared by the whole process. The first call of instance() or loadError() does the
 * loading; later calls return the stored outcome, so a failed load is not tried again.
 */
#include "parasaillibrary.h"

#include <dlfcn.h>

#include <type_traits>

// The outcome of the single load: either library is set and error is empty, or library is null and
// error says why.
struct ParasailLibrary::State
{
    const ParasailLibrary *library = nullptr;
    QString error;
};

bool ParasailLibrary::load(QString *error)
{
    // RTLD_NOW makes unresolved symbols fail here instead of in a later call; RTLD_LOCAL keeps the
    // library's symbols from resolving those of libraries loaded afterwards.
    void *handle = dlopen(VELUTRA_PARASAIL_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *error =
            QStringLiteral("cannot load the alignment library %1: %2")
                .arg(QLatin1String(VELUTRA_PARASAIL_SONAME), QString::fromLocal8Bit(dlerror()));
        return false;
    }
    bool complete = true;
    // The parameter is generic because the members have different pointer types; decltype gives a
    // reference, which must be stripped to name the type to cast to.
    auto resolve = [&](auto &function, const char *name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        // Only the first missing name is reported, though the remaining lookups still run.
        if (!function && complete) {
            complete = false;
            *error = QStringLiteral("the alignment library %1 lacks %2")
                         .arg(QLatin1String(VELUTRA_PARASAIL_SONAME), QLatin1String(name));
        }
    };
    // The compiler cannot check a name against its member's type, so each pair must be kept
    // matched by hand.
    resolve(sg16, "parasail_sg_striped_16");
    resolve(sg32, "parasail_sg_striped_32");
    resolve(sgDx16, "parasail_sg_dx_striped_16");
    resolve(sgDx32, "parasail_sg_dx_striped_32");
    resolve(sgTrace16, "parasail_sg_trace_striped_16");
    resolve(sgTrace32, "parasail_sg_trace_striped_32");
    resolve(sgDxTrace16, "parasail_sg_dx_trace_striped_16");
    resolve(sgDxTrace32, "parasail_sg_dx_trace_striped_32");
    resolve(sw16, "parasail_sw_striped_16");
    resolve(sw32, "parasail_sw_striped_32");
    resolve(swTrace16, "parasail_sw_trace_striped_16");
    resolve(swTrace32, "parasail_sw_trace_striped_32");
    resolve(pssmCreate, "parasail_matrix_pssm_create");
    resolve(matrixFree, "parasail_matrix_free");
    resolve(resultFree, "parasail_result_free");
    resolve(isSaturated, "parasail_result_is_saturated");
    resolve(getCigar, "parasail_result_get_cigar");
    resolve(cigarFree, "parasail_cigar_free");
    resolve(cigarOp, "parasail_cigar_decode_op");
    resolve(cigarLength, "parasail_cigar_decode_len");
    // The handle stays open for the life of the process: the functions are used until it ends.
    return complete;
}

const ParasailLibrary::State &ParasailLibrary::state()
{
    // A function-local static is initialised once even when threads race for it.
    static const State result = [] {
        State l;
        // On success the object is never deleted, so callers may keep the pointer; after a failure
        // it may be only partly filled and is discarded.
        auto *library = new ParasailLibrary;
        if (library->load(&l.error))
            l.library = library;
        else
            delete library;
        return l;
    }();
    return result;
}

const ParasailLibrary *ParasailLibrary::instance()
{
    return state().library;
}

QString ParasailLibrary::loadError()
{
    return state().error;
}
