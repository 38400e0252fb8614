// How the public C++ classes become managed ones. The members come from the headers; this file says only how each
// type crosses, and what a class and a property look like.

%module(imclassname="Imports") Native
%pragma(csharp) moduleclassmodifiers="internal static class"
%pragma(csharp) imclassclassmodifiers="internal class"
%pragma(csharp) imclassimports="using System.Runtime.InteropServices;"

%{
#include "Glue.h"

#include <velmora/Velmora.h>

using namespace Velmora::glue;
%}

// Type is NativeForm and ImportForm on the two sides of the call, and ManagedType to the application.
%define %crosses_as(Type, NativeForm, ImportForm, ManagedType)
%typemap(ctype) Type "NativeForm"
%typemap(imtype) Type "ImportForm"
%typemap(cstype) Type "ManagedType"
%enddef

// A result that goes through `toManaged` and then through the managed function Finish.
%define %result(Type, NativeForm, ImportForm, ManagedType, Finish)
%crosses_as(Type, NativeForm, ImportForm, ManagedType)
%typemap(out, optimal="1") Type "$result = toManaged($1);"
%typemap(csout) Type { return Finish($imcall); }
%enddef

// Texts, lists and dates

%result(std::string, void*, System.IntPtr, string, Crossing.TakeText)
%result(std::optional<std::string>, void*, System.IntPtr, string, Crossing.TakeTextOrNull)
%result(std::optional<std::vector<std::string>>, void*, CoreHandle, System.Collections.ArrayList, Crossing.TakeList)
%result(std::optional<Velmora::DateTime>, long long, long, System.DateTime, Crossing.ToDate)

%crosses_as(const char16_t*, const char16_t*, string, string)
%typemap(imtype, inattributes="[MarshalAs(UnmanagedType.LPWStr)]") const char16_t* "string"

%apply const char16_t* { const std::string& };
%typemap(csin) const std::string& "$csinput"
%typemap(in) const std::string& (std::string text) %{
  if (!readText($input, text))
    return $null;
  $1 = &text;
%}

%crosses_as(const Velmora::DateTime&, long long, long, System.DateTime)
%typemap(csin) const Velmora::DateTime& "$csinput.Ticks"
%typemap(in) const Velmora::DateTime& (Velmora::DateTime date) %{
  date = dateFromTicks($input);
  $1 = &date;
%}

// Objects

%crosses_as(Velmora::glue::Owned*, void*, CoreHandle, CoreHandle)
%typemap(csin) Velmora::glue::Owned* "$csinput"
%typemap(csout) Velmora::glue::Owned* { return $imcall; }

// Since the object crosses as a SafeHandle, the runtime keeps it from being released until the call returns.
%define %object_argument(Type, Class)
%crosses_as(Type, void*, CoreHandle, Class)
%typemap(csin) Type "Class.HandleOf($csinput)"
%typemap(in) Type "$1 = &objectOf<Velmora::Class>(static_cast<Owned*>($input));"
%enddef

%typemap(csdispose) SWIGTYPE ""
%typemap(csdisposing) SWIGTYPE ""
%ignore operator=;
%rename("$ignore", %$isconstructor) "";
%rename("$ignore", %$isdestructor) "";
%nodefaultctor;
%nodefaultdtor;

%define %owning_class(Class)
namespace Velmora { class Class; }
%object_argument(Velmora::Class*, Class)
%object_argument(const Velmora::Class&, Class)
%result(Velmora::Class, void*, CoreHandle, Class, new Class)
%result(std::optional<Velmora::Class>, void*, CoreHandle, Class, Class.IfAny)

%csmethodmodifiers Velmora::Class::NewCore "private";
%extend Velmora::Class {
  static Velmora::glue::Owned* NewCore() { return toManaged(Velmora::Class()); }
}

%typemap(csbody) Velmora::Class %{
  private CoreHandle swigCPtr; // the name by which the generated members know it

  public $csclassname() : this(NewCore()) {}
  internal $csclassname(CoreHandle core) { swigCPtr = core; }

  internal static $csclassname IfAny(CoreHandle core) { return core.IsInvalid ? null : new $csclassname(core); }
  internal static CoreHandle HandleOf($csclassname owner) { return owner == null ? CoreHandle.None : owner.swigCPtr; }

  public void Release() { CoreHandle.Release(ref swigCPtr); }
  public void Dispose() {}
%}
%enddef

%define %static_class(Class)
%typemap(csclassmodifiers) Velmora::Class "public static class"
%typemap(csinterfaces) Velmora::Class ""
%typemap(csbody) Velmora::Class ""
%enddef

%csmethodmodifiers ToString "public override";

// Properties. C# keeps the name `get_Name` for itself, so the C++ pair becomes the private `Read` and `Write` methods.

%define %accessors(Class, Name)
%rename(Read ## Name) Velmora::Class::get_ ## Name;
%rename(Write ## Name) Velmora::Class::put_ ## Name;
%csmethodmodifiers Velmora::Class::get_ ## Name "private";
%csmethodmodifiers Velmora::Class::put_ ## Name "private";
%enddef

%define %read_only_property(Class, Type, Name)
%accessors(Class, Name)
%extend Velmora::Class {
%proxycode %{
  public $typemap(cstype, Type) Name { get { return Read ## Name(); } }
%}
}
%enddef

%define %property(Class, Type, Name)
%accessors(Class, Name)
%extend Velmora::Class {
%proxycode %{
  public $typemap(cstype, Type) Name { get { return Read ## Name(); } set { Write ## Name(value); } }
%}
}
%enddef

// What the hand-written managed code calls, as members of `Native`

%define %bare_pointer(Type)
%crosses_as(Type, void*, System.IntPtr, System.IntPtr)
%typemap(in) Type "$1 = static_cast<$1_ltype>($input);"
%typemap(out) Type "$result = const_cast<void*>(static_cast<const void*>($1));"
%typemap(csin) Type "$csinput"
%typemap(csout) Type { return $imcall; }
%enddef

%bare_pointer(void*)
%bare_pointer(const char*)
%bare_pointer(Zandrel::XString*)
%typemap(in) const char16_t* "$1 = const_cast<char16_t*>($input);"
%typemap(csin) const char16_t* "$csinput"

%include "native/Glue.h"

%ignore Velmora::DateTime;
%include <velmora/Export.h>
%include <velmora/DateTime.h>
%include "Classes.i"
